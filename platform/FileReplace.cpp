#include "platform/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileReplace {
namespace {

TWriteFunction writeFunction = nullptr;

// Only setting the umask tells it; the program makes its files on one thread.
mode_t CurrentUmask()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

TReplacement::TReplacement(const std::string& Path, mode_t NewFileMode) : FPath(Path)
{
    const std::string prefix = Path.substr(0, Path.rfind('/') + 1);
    FFolder = prefix.empty() ? "." : prefix;
    std::string name = prefix + ".zorvat-XXXXXX";
    std::vector<char> temporary(name.begin(), name.end());
    temporary.push_back('\0');
    FFd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (FFd < 0) {
        Fail(errno);
        return;
    }
    FTemporary = temporary.data();
    struct stat old {};
    mode_t mode = ::stat(Path.c_str(), &old) == 0 ? old.st_mode & 07777 : NewFileMode & ~CurrentUmask();
    // A file system without modes (a FAT stick) refuses; the file is written all the same.
    (void)::fchmod(FFd, mode);
}

TReplacement::~TReplacement()
{
    if (FFd >= 0)
        ::close(FFd);
    if (!FTemporary.empty())
        ::unlink(FTemporary.c_str());
}

int TReplacement::Fail(int Code)
{
    FError = Code;
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    if (!FTemporary.empty())
        ::unlink(FTemporary.c_str());
    FTemporary.clear();
    return Code;
}

int TReplacement::Write(std::string_view Data)
{
    if (FError != 0)
        return FError;
    while (!Data.empty()) {
        ssize_t written = (writeFunction ? writeFunction : ::write)(FFd, Data.data(), Data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        if (written == 0)
            return Fail(EIO);
        Data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int TReplacement::Commit(const std::function<void()>& BeforeReplace)
{
    if (FError != 0)
        return FError;
    if (FTemporary.empty())
        return Fail(EBADF);
    if (::fsync(FFd) != 0)
        return Fail(errno);
    int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (BeforeReplace)
        BeforeReplace();
    if (::rename(FTemporary.c_str(), FPath.c_str()) != 0)
        return Fail(errno);
    FTemporary.clear();
    // The new file is in place by now: a folder that cannot be flushed fails nothing.
    int folder = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return 0;
}

int ReplaceFile(const std::string& Path, std::string_view Data, mode_t NewFileMode,
                const std::function<void()>& BeforeReplace)
{
    TReplacement replacement(Path, NewFileMode);
    if (int error = replacement.Write(Data))
        return error;
    return replacement.Commit(BeforeReplace);
}

void SetWriteFunction(TWriteFunction Write) { writeFunction = Write; }

}  // namespace FileReplace
