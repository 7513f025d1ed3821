#include "platform/FileReplace.h"

#include <cerrno>
#include <climits>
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

// Linux follows at most 40 links in one path.
constexpr int MaxLinks = 40;

std::string FolderPrefix(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

int LinkTarget(const std::string& Path, std::string& Target)
{
    std::string path = Path;
    for (int links = 0;; ++links) {
        struct stat st {};
        // Whatever cannot be looked at is no link; the replacement reports its own failure.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            Target = path;
            return 0;
        }
        if (links == MaxLinks)
            return ELOOP;
        char text[PATH_MAX + 1];
        ssize_t n = ::readlink(path.c_str(), text, sizeof text);
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) == sizeof text)
            return ENAMETOOLONG;
        std::string to(text, static_cast<std::size_t>(n));
        path = !to.empty() && to[0] == '/' ? to : FolderPrefix(path) + to;
    }
}

TReplacement::TReplacement(const std::string& Path, mode_t NewFileMode)
{
    if (int error = LinkTarget(Path, FPath)) {
        Fail(error);
        return;
    }
    const std::string prefix = FolderPrefix(FPath);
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
    mode_t mode = ::stat(FPath.c_str(), &old) == 0 ? old.st_mode & 07777 : NewFileMode & ~CurrentUmask();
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
