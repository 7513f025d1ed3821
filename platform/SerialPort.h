#pragma once
// Handle-based serial port API: the effects of the port calls the program needs. The backend in
// use is one process-wide pointer; the default one drives POSIX terminals, tests install the
// simulated line. Every call reports success or failure; raising the program's messages is the
// caller's job (link/Comm).
#include <cstddef>
#include <cstdint>
#include <string>

namespace SerialPort {

struct TState {
    std::uint32_t BaudRate = 0;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = 0;    // 0 none
    std::uint8_t StopBits = 0;  // 0 one stop bit
};

// Milliseconds. A read of N bytes ends after N bytes, after Multiplier * N + Constant, or once
// more than Interval passed between two received bytes (counted from the first byte). Zero turns
// a bound off; with all three read bounds off a read waits for its N bytes. An Interval of
// 0xFFFFFFFF with both totals 0 returns at once with what has arrived. Writes end likewise after
// Multiplier * N + Constant.
struct TTimeouts {
    std::uint32_t ReadInterval = 0;
    std::uint32_t ReadTotalMultiplier = 0;
    std::uint32_t ReadTotalConstant = 0;
    std::uint32_t WriteTotalMultiplier = 0;
    std::uint32_t WriteTotalConstant = 0;
};

enum class TLine { DTR, RTS };

class Backend {
public:
    virtual ~Backend() = default;
    // Exclusive open of an existing port; -1 on failure.
    virtual int Open(const std::string& name) = 0;
    virtual bool Close(int handle) = 0;
    virtual bool GetState(int handle, TState& state) = 0;
    virtual bool SetState(int handle, const TState& state) = 0;
    virtual bool GetTimeouts(int handle, TTimeouts& timeouts) = 0;
    virtual bool SetTimeouts(int handle, const TTimeouts& timeouts) = 0;
    // Drops every received byte not yet read; the transmit side is untouched.
    virtual bool PurgeInput(int handle) = 0;
    virtual bool SetLine(int handle, TLine line, bool on) = 0;
    virtual bool SetBreak(int handle, bool on) = 0;
    // A read that times out succeeds with fewer bytes (possibly none).
    virtual bool Read(int handle, std::uint8_t* data, std::size_t count, std::size_t& got) = 0;
    virtual bool Write(int handle, const std::uint8_t* data, std::size_t count,
                       std::size_t& written) = 0;
};

Backend& Current();
// nullptr restores the POSIX backend.
void SetBackend(Backend* backend);
Backend& PosixBackend();

// The device a port name stands for: "COMn" is /dev/ttyS(n-1), a name beginning with "/" is a
// path, any other name lies under /dev/ ("ttyUSB0", "pts/3"). Empty for an empty name.
std::string DevicePath(const std::string& name);

}  // namespace SerialPort
