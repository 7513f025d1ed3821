#include "platform/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileReplace {
namespace {

TWriteFunction writeFunction = nullptr;
TOpenFunction openFunction = nullptr;

// Only setting the umask tells it; the program makes its files on one thread.
mode_t CurrentUmask()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Linux follows at most 40 links in one path.
constexpr int MaxLinks = 40;

// Base, Base.1, Base.2, ...: enough for any number of files set aside by hand.
constexpr int MaxAsideNames = 1000;

std::string FolderPrefix(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

std::string FolderOf(const std::string& path)
{
    const std::string prefix = FolderPrefix(path);
    return prefix.empty() ? "." : prefix;
}

void SyncFolder(const std::string& folder)
{
    // The entry is in place by now: a folder that cannot be flushed fails nothing.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

bool IsRegular(const struct stat& st) { return S_ISREG(st.st_mode); }

// Renames From to To unless To exists, whatever it is (a dangling link too).
int RenameNoReplace(const std::string& From, const std::string& To)
{
    if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a second name, then the first one goes.
    if (::link(From.c_str(), To.c_str()) != 0)
        return errno;
    if (::unlink(From.c_str()) != 0) {
        int error = errno;
        ::unlink(To.c_str());
        return error;
    }
    return 0;
}

// Puts From under the first free name of Base, Base.1, ...
int RenameToFreeName(const std::string& From, const std::string& Base, std::string& Kept)
{
    for (int i = 0; i < MaxAsideNames; ++i) {
        const std::string name = i == 0 ? Base : Base + "." + std::to_string(i);
        int error = RenameNoReplace(From, name);
        if (error == EEXIST)
            continue;
        if (error == 0) {
            Kept = name;
            SyncFolder(FolderOf(name));
        }
        return error;
    }
    return EEXIST;
}

// A new temporary file in the folder that Prefix ends in ('/' last; empty for the working folder).
int MakeTemporary(const std::string& Prefix, std::string& Name, int& Fd)
{
    std::string pattern = Prefix + ".zorvat-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (Fd < 0)
        return errno;
    Name = name.data();
    return 0;
}

int WriteAll(int Fd, std::string_view Data)
{
    while (!Data.empty()) {
        ssize_t written = (writeFunction ? writeFunction : ::write)(Fd, Data.data(), Data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        Data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int OpenForReading(const char* Path, int Flags)
{
    return openFunction ? openFunction(Path, Flags) : ::open(Path, Flags);
}

}  // namespace

int LinkTarget(const std::string& Path, std::string& Target)
{
    std::string path = Path;
    for (int links = 0;; ++links) {
        struct stat st {};
        // Whatever cannot be looked at is no link; FindTarget and the replacement report it.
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

int FindTarget(const std::string& Path, TTarget& Target)
{
    TTarget found;
    if (int error = LinkTarget(Path, found.Path))
        return error;
    struct stat st {};
    if (::lstat(found.Path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return errno;
    } else {
        // A link here has come in since LinkTarget looked: it counts as no regular file.
        found.Kind = IsRegular(st) ? TKind::Regular : TKind::Other;
        found.Mode = st.st_mode;
        found.Device = st.st_dev;
        found.Inode = st.st_ino;
    }
    Target = std::move(found);
    return 0;
}

int NotRegularError(mode_t Mode) { return S_ISDIR(Mode) ? EISDIR : EACCES; }

int ReadRegular(const std::string& Path, TTarget& Target, std::string& Text)
{
    Text.clear();
    if (int error = FindTarget(Path, Target))
        return error;
    if (Target.Kind != TKind::Regular)
        return 0;
    // Not blocking, not following a link, never becoming a terminal's controlling process: should
    // the file have been swapped for something else since it was looked at, the open must not
    // wait for a writer of a FIFO or take a terminal.
    int fd = OpenForReading(Target.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        return error;
    }
    Target.Mode = st.st_mode;
    Target.Device = st.st_dev;
    Target.Inode = st.st_ino;
    if (!IsRegular(st)) {
        Target.Kind = TKind::Other;
        ::close(fd);
        return 0;
    }
    Text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    int error = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            Text.clear();
            break;
        }
        if (n == 0)
            break;
        Text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return error;
}

int MoveAside(const TTarget& Target, const std::string& Base, std::string& Kept)
{
    // Only the regular file that was looked at goes: not what may have taken its place since.
    struct stat st {};
    if (::lstat(Target.Path.c_str(), &st) != 0)
        return errno;
    if (!IsRegular(st))
        return NotRegularError(st.st_mode);
    if (Target.Kind != TKind::Regular || st.st_dev != Target.Device || st.st_ino != Target.Inode)
        return ESTALE;
    return RenameToFreeName(Target.Path, Base, Kept);
}

int CopyAside(std::string_view Data, const std::string& Base, mode_t NewFileMode, std::string& Kept)
{
    std::string temporary;
    int fd = -1;
    if (int error = MakeTemporary(FolderPrefix(Base), temporary, fd))
        return error;
    (void)::fchmod(fd, NewFileMode & ~CurrentUmask());
    int error = WriteAll(fd, Data);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        error = RenameToFreeName(temporary, Base, Kept);
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

TReplacement::TReplacement(const std::string& Path, mode_t NewFileMode)
{
    TTarget target;
    if (int error = FindTarget(Path, target)) {
        Fail(error);
        return;
    }
    if (target.Kind == TKind::Other) {
        Fail(NotRegularError(target.Mode));
        return;
    }
    FPath = target.Path;
    FFolder = FolderOf(FPath);
    if (int error = MakeTemporary(FolderPrefix(FPath), FTemporary, FFd)) {
        Fail(error);
        return;
    }
    mode_t mode = target.Kind == TKind::Regular ? target.Mode & 07777 : NewFileMode & ~CurrentUmask();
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
    if (int error = WriteAll(FFd, Data))
        return Fail(error);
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
    struct stat st {};
    if (::lstat(FPath.c_str(), &st) == 0 && !IsRegular(st))
        return Fail(NotRegularError(st.st_mode));
    if (::rename(FTemporary.c_str(), FPath.c_str()) != 0)
        return Fail(errno);
    FTemporary.clear();
    SyncFolder(FFolder);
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

void SetOpenFunction(TOpenFunction Open) { openFunction = Open; }

}  // namespace FileReplace
