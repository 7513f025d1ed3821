#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace SystemInfo {
namespace {

std::string FileText(const char* Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A decimal number at Pos, which moves past it; false when no digit stands there.
bool Number(const std::string& Text, std::size_t& Pos, int& Value)
{
    const std::size_t start = Pos;
    long long value = 0;
    while (Pos < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Pos]))) {
        // Held below the range of int, whatever the text holds.
        if (value < 100000000)
            value = value * 10 + (Text[Pos] - '0');
        ++Pos;
    }
    Value = static_cast<int>(value);
    return Pos > start;
}

// The value of a shell-style assignment: its quotes removed, and within double quotes the
// backslash escapes resolved.
std::string Unquoted(const std::string& Raw)
{
    if (Raw.size() < 2 || (Raw.front() != '"' && Raw.front() != '\'') || Raw.back() != Raw.front())
        return Raw;
    const std::string inner = Raw.substr(1, Raw.size() - 2);
    if (Raw.front() == '\'')
        return inner;
    std::string value;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\' && i + 1 < inner.size())
            ++i;
        value += inner[i];
    }
    return value;
}

std::string Assignment(const std::string& Text, const std::string& Name)
{
    std::istringstream lines(Text);
    std::string line;
    const std::string prefix = Name + "=";
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, prefix.size(), prefix) == 0)
            return Unquoted(line.substr(prefix.size()));
    }
    return {};
}

}  // namespace

TOSVersion ParseOSVersion(const std::string& SysName, const std::string& Release, const std::string& OSRelease)
{
    TOSVersion v;
    v.Name = SysName;
    std::size_t pos = 0;
    if (Number(Release, pos, v.Major) && pos < Release.size() && Release[pos] == '.') {
        ++pos;
        if (Number(Release, pos, v.Minor) && pos < Release.size() && Release[pos] == '.') {
            ++pos;
            v.HasBuild = Number(Release, pos, v.Build);
        }
    }
    v.Description = DistributionName(OSRelease);
    return v;
}

std::string DistributionName(const std::string& OSRelease)
{
    std::string name = Assignment(OSRelease, "PRETTY_NAME");
    return name.empty() ? Assignment(OSRelease, "NAME") : name;
}

std::uint64_t MemTotal(const std::string& MemInfo)
{
    std::istringstream lines(MemInfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 9, "MemTotal:") != 0)
            continue;
        std::istringstream fields(line.substr(9));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes)
            return kilobytes * 1024;
        return 0;
    }
    return 0;
}

TOSVersion OSVersion()
{
    utsname names{};
    if (uname(&names) != 0)
        return ParseOSVersion("Linux", "", "");
    std::string osRelease = FileText("/etc/os-release");
    if (osRelease.empty())
        osRelease = FileText("/usr/lib/os-release");
    return ParseOSVersion(names.sysname, names.release, osRelease);
}

std::uint64_t PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return MemTotal(FileText("/proc/meminfo"));
}

}  // namespace SystemInfo
