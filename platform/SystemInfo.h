#pragma once
// The system the program runs on, for the About box: the operating system's name and version
// (uname, and the distribution from os-release) and the physical memory.
#include <cstdint>
#include <string>

namespace SystemInfo {

struct TOSVersion {
    std::string Name;         // the kernel's name, "Linux"
    int Major = 0;            // the kernel release's numbers: 6.1.76 gives 6, 1 and 76
    int Minor = 0;
    bool HasBuild = false;    // the release has a third number
    int Build = 0;
    std::string Description;  // the distribution ("Debian GNU/Linux 12 (bookworm)"); may be empty
};

// Read afresh on every call.
TOSVersion OSVersion();
// Total physical memory in bytes; 0 when the system does not tell.
std::uint64_t PhysicalMemory();

// The pieces, from the texts the system gives.
// SysName and Release as uname reports them; OSRelease the text of an os-release file.
TOSVersion ParseOSVersion(const std::string& SysName, const std::string& Release, const std::string& OSRelease);
// PRETTY_NAME of an os-release text, else NAME; quotes and escapes removed.
std::string DistributionName(const std::string& OSRelease);
// MemTotal of a /proc/meminfo text, in bytes; 0 when missing.
std::uint64_t MemTotal(const std::string& MemInfo);

}  // namespace SystemInfo
