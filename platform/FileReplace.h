#pragma once
// Replaces a file as a whole or not at all: the new bytes go to a temporary file beside it, reach
// the disk, take the old file's mode and are renamed over it; then the folder reaches the disk
// too. Any failure removes the temporary file and leaves the old file as it was. A symbolic link
// is written through: its final target is replaced beside itself and the link stays.
// Only regular files are read, replaced, created or set aside here: a folder, a device, a FIFO or
// a socket where the path leads is never opened in a way that can block, never moved, replaced,
// truncated or written.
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

// What stands where a path leads.
enum class TKind { Missing, Regular, Other };

struct TTarget {
    std::string Path;  // the end of the path's chain of links (LinkTarget)
    TKind Kind = TKind::Missing;
    mode_t Mode = 0;  // type and permission bits; 0 when missing
    dev_t Device = 0;
    ino_t Inode = 0;
};

// Follows Path to its end (LinkTarget) and looks at what stands there without opening it. Nothing
// there (ENOENT, ENOTDIR) is Missing, no failure; any other errno says why it cannot be looked at.
int FindTarget(const std::string& Path, TTarget& Target);

// The failure for a target that is no regular file: EISDIR for a folder, EACCES for anything else.
int NotRegularError(mode_t Mode);

// Reads the whole of the regular file that Path reaches. A missing one reads as empty; anything
// else is left unopened (Target.Kind says which). Returns the errno of a failed look, open or
// read, with Target.Kind telling what stood there.
int ReadRegular(const std::string& Path, TTarget& Target, std::string& Text);

// Sets a regular file aside under the first of Base, Base.1, Base.2, ... that no entry has yet,
// never over an existing one, and gives that name in Kept. MoveAside renames the file that Target
// names (it needs no right to read it) when it is still the one looked at; CopyAside writes Data
// there as a new file of NewFileMode less the umask.
int MoveAside(const TTarget& Target, const std::string& Base, std::string& Kept);
int CopyAside(std::string_view Data, const std::string& Base, mode_t NewFileMode, std::string& Kept);

class TReplacement {
public:
    // Makes the temporary file for Path (for its link target, see LinkTarget). NewFileMode is
    // the mode of a file that does not exist yet, before the umask; an existing file keeps its
    // own mode. A target that is no regular file fails at once (NotRegularError).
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
    // on, the temporary file removed) and renames it over Path, unless what stands there has
    // become something other than a regular file meanwhile.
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

// Stand in for write(2) and for the open(2) with which ReadRegular opens its file, so that tests
// can make a write fail, stop short or move nothing, or an open fail; nullptr restores the call.
using TWriteFunction = ssize_t (*)(int Fd, const void* Data, std::size_t Size);
void SetWriteFunction(TWriteFunction Write);
using TOpenFunction = int (*)(const char* Path, int Flags);
void SetOpenFunction(TOpenFunction Open);

}  // namespace FileReplace
