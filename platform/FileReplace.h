#pragma once
// Replaces a file as a whole or not at all: the new bytes go to a temporary file beside it, reach
// the disk, take the old file's mode and are renamed over it; then the folder reaches the disk
// too. Any failure removes the temporary file and leaves the old file as it was. A symbolic link
// is written through: its final target is replaced beside itself and the link stays.
// Failures are reported as errno values (0: none), so that each caller keeps its own texts.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace FileReplace {

// The file that writing to Path reaches: Path itself, or the end of its chain of symbolic links,
// each relative target taken from its own link's folder; a dangling link gives the name it points
// at, which a replacement then creates. ELOOP after more links than the system itself follows.
// Returns an errno value (0: none) and leaves Target as it was on a failure.
int LinkTarget(const std::string& Path, std::string& Target);

class TReplacement {
public:
    // Makes the temporary file for Path (for its link target, see LinkTarget). NewFileMode is
    // the mode of a file that does not exist yet, before the umask; an existing file keeps its
    // own mode.
    TReplacement(const std::string& Path, mode_t NewFileMode);
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;
    // Removes the temporary file unless it has replaced Path.
    ~TReplacement();

    // The first failure so far; every later step then does nothing and returns it.
    int Error() const { return FError; }
    // Writes all of Data; a write that moves no byte is EIO, never retried.
    int Write(std::string_view Data);
    // Flushes and closes the temporary file, runs BeforeReplace (an exception from it passes
    // on, the temporary file removed) and renames it over Path.
    int Commit(const std::function<void()>& BeforeReplace = {});

private:
    int Fail(int Code);

    std::string FPath;
    std::string FFolder;
    std::string FTemporary;
    int FFd = -1;
    int FError = 0;
};

// Replaces Path by Data in one go.
int ReplaceFile(const std::string& Path, std::string_view Data, mode_t NewFileMode,
                const std::function<void()>& BeforeReplace = {});

// Stands in for write(2), so that tests can make a write fail, stop short or move nothing;
// nullptr restores write(2).
using TWriteFunction = ssize_t (*)(int Fd, const void* Data, std::size_t Size);
void SetWriteFunction(TWriteFunction Write);

}  // namespace FileReplace
