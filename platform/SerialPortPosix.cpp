// The POSIX terminal backend. Time-outs are kept per handle and served by poll() against
// CLOCK_MONOTONIC deadlines: VTIME counts in 100 ms steps and cannot give 20 ms.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <ctime>
#include <limits>
#include <map>

#include "platform/SerialPort.h"
#include "platform/SerialPortTermios2.h"

namespace SerialPort {
namespace {

using Nanos = std::int64_t;
constexpr Nanos NoDeadline = std::numeric_limits<Nanos>::max();
constexpr std::uint32_t IntervalNoWait = 0xFFFFFFFF;

Nanos MonotonicNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

constexpr Nanos FromMillis(std::uint64_t ms) { return static_cast<Nanos>(ms) * 1000000; }

// Total bound of a transfer of count bytes, measured from start; NoDeadline when both parts are 0.
Nanos TotalDeadline(Nanos start, std::uint32_t multiplier, std::uint32_t constant, std::size_t count)
{
    if (multiplier == 0 && constant == 0)
        return NoDeadline;
    return start + FromMillis(static_cast<std::uint64_t>(multiplier) * count + constant);
}

enum class TWait { Ready, TimedOut, Failed };

// Waits for the descriptor to become ready for events, at most until deadline.
TWait WaitFor(int fd, short events, Nanos deadline)
{
    for (;;) {
        timespec limit{};
        timespec* limitPtr = nullptr;
        if (deadline != NoDeadline) {
            const Nanos left = deadline - MonotonicNow();
            if (left <= 0)
                return TWait::TimedOut;
            limit.tv_sec = static_cast<time_t>(left / 1000000000);
            limit.tv_nsec = static_cast<long>(left % 1000000000);
            limitPtr = &limit;
        }
        pollfd pfd{fd, events, 0};
        const int rc = ppoll(&pfd, 1, limitPtr, nullptr);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return TWait::Failed;
        }
        if (rc == 0)
            continue;  // the deadline check above ends the wait
        // A hung-up device may stay readable with nothing to read: fail rather than spin.
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))
            return TWait::Failed;
        return TWait::Ready;
    }
}

class PosixBackendImpl final : public Backend {
public:
    int Open(const std::string& name) override
    {
        const std::string path = DevicePath(name);
        if (path.empty())
            return -1;
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return -1;
        // TIOCEXCL does not stop root; flock does, for every process that asks the same.
        if (!Termios2::IsTerminal(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            ioctl(fd, TIOCEXCL) != 0 || !Termios2::MakeRaw(fd)) {
            ::close(fd);
            return -1;
        }
        Termios2::RequestLowLatency(fd);
        ports_[fd] = TTimeouts{};
        return fd;
    }

    bool Close(int handle) override
    {
        if (!ports_.erase(handle))
            return false;
        ioctl(handle, TIOCNXCL);  // a pseudo-terminal outlives our descriptor
        return ::close(handle) == 0;
    }

    bool GetState(int handle, TState& state) override
    {
        return Known(handle) && Termios2::GetState(handle, state);
    }

    bool SetState(int handle, const TState& state) override
    {
        return Known(handle) && Termios2::SetState(handle, state);
    }

    bool GetTimeouts(int handle, TTimeouts& timeouts) override
    {
        const auto it = ports_.find(handle);
        if (it == ports_.end())
            return false;
        timeouts = it->second;
        return true;
    }

    bool SetTimeouts(int handle, const TTimeouts& timeouts) override
    {
        const auto it = ports_.find(handle);
        if (it == ports_.end())
            return false;
        it->second = timeouts;
        return true;
    }

    bool PurgeInput(int handle) override { return Known(handle) && Termios2::FlushInput(handle); }

    bool SetLine(int handle, TLine line, bool on) override
    {
        if (!Known(handle))
            return false;
        int bits = line == TLine::DTR ? TIOCM_DTR : TIOCM_RTS;
        if (ioctl(handle, on ? TIOCMBIS : TIOCMBIC, &bits) == 0)
            return true;
        // No modem lines (a pseudo-terminal bridging to the adapter): nothing to drive.
        return errno == ENOTTY;
    }

    bool SetBreak(int handle, bool on) override
    {
        return Known(handle) && ioctl(handle, on ? TIOCSBRK : TIOCCBRK) == 0;
    }

    bool Read(int handle, std::uint8_t* data, std::size_t count, std::size_t& got) override
    {
        got = 0;
        const auto it = ports_.find(handle);
        if (it == ports_.end())
            return false;
        if (count == 0)
            return true;
        const TTimeouts& t = it->second;
        const Nanos start = MonotonicNow();
        const Nanos total = TotalDeadline(start, t.ReadTotalMultiplier, t.ReadTotalConstant, count);
        const bool atOnce = t.ReadInterval == IntervalNoWait && total == NoDeadline;
        Nanos lastByte = 0;
        for (;;) {
            const ssize_t n = ::read(handle, data + got, count - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                lastByte = MonotonicNow();
                if (got == count)
                    return true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // With VMIN = VTIME = 0 an empty buffer reads as 0 bytes.
            if (n < 0 && errno != EAGAIN)
                return false;
            if (atOnce)
                return true;
            Nanos deadline = total;
            if (got > 0 && t.ReadInterval != 0 && t.ReadInterval != IntervalNoWait)
                deadline = std::min(deadline, lastByte + FromMillis(t.ReadInterval));
            switch (WaitFor(handle, POLLIN, deadline)) {
            case TWait::Ready: break;
            case TWait::TimedOut: return true;  // a time-out is no failure: the caller takes what came
            case TWait::Failed: return false;
            }
        }
    }

    bool Write(int handle, const std::uint8_t* data, std::size_t count,
               std::size_t& written) override
    {
        written = 0;
        const auto it = ports_.find(handle);
        if (it == ports_.end())
            return false;
        const TTimeouts& t = it->second;
        const Nanos deadline =
            TotalDeadline(MonotonicNow(), t.WriteTotalMultiplier, t.WriteTotalConstant, count);
        while (written < count) {
            const ssize_t n = ::write(handle, data + written, count - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return false;
            switch (WaitFor(handle, POLLOUT, deadline)) {
            case TWait::Ready: break;
            case TWait::TimedOut: return true;
            case TWait::Failed: return false;
            }
        }
        return true;
    }

private:
    bool Known(int handle) const { return ports_.count(handle) != 0; }

    std::map<int, TTimeouts> ports_;  // every handle we opened, with its time-outs
};

}  // namespace

Backend& PosixBackend()
{
    static PosixBackendImpl backend;
    return backend;
}

}  // namespace SerialPort
