#include "platform/SerialPort.h"

namespace SerialPort {
namespace {

Backend* current = nullptr;

}  // namespace

Backend& Current() { return current ? *current : PosixBackend(); }

void SetBackend(Backend* backend) { current = backend; }

std::string DevicePath(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.front() == '/')
        return name;
    if (name.size() > 3 && name.compare(0, 3, "COM") == 0 &&
        name.find_first_not_of("0123456789", 3) == std::string::npos && name[3] != '0') {
        const std::string digits = name.substr(3);
        if (digits.size() <= 6)
            return "/dev/ttyS" + std::to_string(std::stoul(digits) - 1);
    }
    return "/dev/" + name;
}

}  // namespace SerialPort
