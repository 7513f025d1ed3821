// Recording of data lines and their export as a tab-separated Windows-1251 file.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/EngineParam.h"
#include "model/EngineParamParts.h"
#include "platform/NumberFormat.h"
#include "platform/Win1251.h"

namespace EngineParam {

TDataLines DataLines;
char Separator = '\t';

namespace {

constexpr std::size_t LinesPerStep = 100;
constexpr std::size_t FlushSize = 1 << 16;

std::string InOutErrorText(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(code);
    }
}

// The file being written beside its target; removed unless it has replaced the target.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& target)
    {
        const std::string folder = target.substr(0, target.rfind('/') + 1);
        for (unsigned attempt = 0; fd_ < 0; ++attempt) {
            path_ = folder + ".zorvat-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && (errno != EEXIST || attempt >= 100))
                throw EInOutError(errno);
        }
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    void Write(std::string_view data)
    {
        while (!data.empty()) {
            ssize_t written = ::write(fd_, data.data(), data.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw EInOutError(errno);
            }
            if (written == 0)
                throw EInOutError(EIO);
            data.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    void KeepMode(mode_t mode) { (void)::fchmod(fd_, mode & 07777); }

    // Flushes to the disk, closes and renames over the target.
    void Commit(const std::string& target)
    {
        if (::fsync(fd_) != 0)
            throw EInOutError(errno);
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw EInOutError(errno);
        if (::rename(path_.c_str(), target.c_str()) != 0)
            throw EInOutError(errno);
        path_.clear();
    }

private:
    std::string path_;
    int fd_ = -1;
};

// The name written: through a symbolic link to its target, as writing in place would.
std::string TargetOf(const std::string& fileName)
{
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(fileName.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return fileName;
}

void AppendHeader(std::string& out)
{
    for (const TParam& record : Params) {
        out += Win1251::FromUtf8(record.Name);
        out += Separator;
    }
    out += Win1251::FromUtf8("Время, ms");
    out += "\r\n";
}

void AppendTime(std::string& out, double milliseconds)
{
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= 9.0e18) {
        NumberFormat::AppendFloat(out, {}, milliseconds, ".");
        return;
    }
    out += std::to_string(std::llround(milliseconds));
}

}  // namespace

EInOutError::EInOutError(int Code) : Exception(InOutErrorText(Code)), ErrorCode(Code) {}

void InitializeRecording()
{
    DataLines = {};
    Separator = '\t';
}

void RecordDataLine(int& Count, Clock::Millis Start)
{
    if (Count < 0 || Count == INT_MAX)
        return;
    auto index = static_cast<std::size_t>(Count);
    Clock::Millis elapsed = Clock::Now() - Start;
    if (elapsed < 0)
        elapsed = -elapsed;
    while (index >= DataLines.size())
        DataLines.resize(DataLines.size() + LinesPerStep);
    std::size_t n = Params.size();
    TDataLine& line = DataLines[index];
    line.assign(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        line[i] = Params[i].Value;
    line[n] = static_cast<double>(elapsed);
    ++Count;
}

void SaveDataLines(const std::string& FileName)
{
    if (FileName.empty())
        throw EInOutError(ENOENT);
    std::string target = TargetOf(FileName);
    struct stat existing {};
    bool exists = ::stat(target.c_str(), &existing) == 0;
    // Only a regular file is replaced: a folder, a device or a pipe is refused.
    if (exists && !S_ISREG(existing.st_mode))
        throw EInOutError(S_ISDIR(existing.st_mode) ? EISDIR : EACCES);
    // Renaming would replace a file that could not be written in place.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throw EInOutError(errno);

    const std::size_t n = Params.size();
    std::vector<NumberFormat::TPattern> patterns;
    patterns.reserve(n);
    for (const TParam& record : Params)
        patterns.push_back(NumberFormat::ParsePattern(record.Format));
    const std::string decimalSeparator = Win1251::FromUtf8(NumberFormat::DecimalSeparator);

    TTemporaryFile file(target);
    if (exists)
        file.KeepMode(existing.st_mode);
    std::string buffer;
    buffer.reserve(FlushSize + 4096);
    AppendHeader(buffer);
    for (const TDataLine& line : DataLines) {
        if (line.empty())
            continue;
        // A line recorded under another table: its own last element is its time, and the
        // fields follow the current header, empty where the line holds no value.
        std::size_t values = line.size() - 1;
        for (std::size_t i = 0; i < n; ++i) {
            if (i < values)
                NumberFormat::AppendFloat(buffer, patterns[i], line[i], decimalSeparator);
            buffer += Separator;
        }
        AppendTime(buffer, line[values]);
        buffer += "\r\n";
        if (buffer.size() >= FlushSize) {
            file.Write(buffer);
            buffer.clear();
        }
    }
    file.Write(buffer);
    file.Commit(target);
}

}  // namespace EngineParam
