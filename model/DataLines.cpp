// Recording of data lines and their export as a tab-separated Windows-1251 file.
#include <cerrno>
#include <climits>
#include <cmath>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "model/EngineParam.h"
#include "model/EngineParamParts.h"
#include "platform/FileReplace.h"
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

void Check(int error)
{
    if (error != 0)
        throw EInOutError(error);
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

    const std::size_t n = Params.size();
    std::vector<NumberFormat::TPattern> patterns;
    patterns.reserve(n);
    for (const TParam& record : Params)
        patterns.push_back(NumberFormat::ParsePattern(record.Format));
    const std::string decimalSeparator = Win1251::FromUtf8(NumberFormat::DecimalSeparator);

    // The replacement refuses anything but a regular file (a folder, a device, a pipe).
    FileReplace::TReplacement file(FileName, 0666);
    Check(file.Error());
    // Renaming would replace a file that could not be written in place; access follows a
    // symbolic link, as the replacement writes through it.
    struct stat existing {};
    if (::stat(FileName.c_str(), &existing) == 0 && ::access(FileName.c_str(), W_OK) != 0)
        throw EInOutError(errno);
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
            Check(file.Write(buffer));
            buffer.clear();
        }
    }
    Check(file.Write(buffer));
    Check(file.Commit());
}

}  // namespace EngineParam
