#include "tools/ecu-sim/PtyLine.h"

#include "platform/SerialPortTermios2.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace EcuSim {
namespace {

// Ten bits (start, eight data, stop) at 10400 baud.
constexpr std::int64_t ByteTime = 961538;
// A pause longer than this between two of the tester's bytes ends a frame.
constexpr std::int64_t InterByteLimit = 20 * 1000000;
constexpr std::int64_t NanosPerMs = 1000000;
constexpr std::uint32_t LinkRate = 10400;
// From the adapter test's byte to the middle of its read of the pulse's echo: 50 ms after the
// rate change back, the 50 ms pulse, then a read of up to 250 ms.
constexpr std::int64_t AdapterTestPulseEcho = 150 * NanosPerMs;
// StartCommunication from the tester: format 0x81, any target, the tester, service 0x81.
constexpr std::size_t StartCommunicationLength = 5;

bool MayBeStartCommunication(const std::vector<std::pair<std::int64_t, std::uint8_t>>& held)
{
    for (std::size_t i = 0; i < held.size(); ++i) {
        const std::uint8_t b = held[i].second;
        if ((i == 0 && b != 0x81) || (i == 2 && b != Sim::TesterAddress) || (i == 3 && b != 0x81))
            return false;
    }
    return true;
}

}  // namespace

PtyLine::PtyLine(Sim::VirtualECU& ecu, unsigned wakeUpEchoLength)
    : ecu_(ecu), wakeUpEchoLength_(wakeUpEchoLength), master_(pty_.Master())
{
    // A full buffer must not stop the line: nobody may be reading the port.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Our own hold on the slave keeps the line up while the program has the port closed. Raw,
    // so that nothing sent before the program configures the port is echoed or held back.
    slave_ = open(pty_.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios raw{};
    if (slave_ < 0 || tcgetattr(slave_, &raw) != 0) {
        if (slave_ >= 0)
            close(slave_);
        throw std::runtime_error("cannot open the pseudo-terminal's slave");
    }
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    start_ = Now();
    ecu_.SetTrafficSink([this](Sim::Millis at, const std::vector<Sim::TTimedByte>& bytes) {
        Nanos t = start_ + at * NanosPerMs;
        for (const Sim::TTimedByte& b : bytes) {
            t += b.After * NanosPerMs;
            Put(t, b.Value);
        }
    });
}

PtyLine::~PtyLine()
{
    ecu_.SetTrafficSink(nullptr);
    close(slave_);
}

PtyLine::Nanos PtyLine::Now() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanos>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void PtyLine::Run(const sigset_t& waitMask, const std::function<bool()>& keepRunning)
{
    while (keepRunning()) {
        Flush(Now());
        if (!held_.empty() && Now() - held_.front().first > InterByteLimit)
            Release();

        Nanos deadline = -1;
        if (!out_.empty())
            deadline = out_.front().Due;
        if (!held_.empty()) {
            const Nanos holdEnd = held_.front().first + InterByteLimit + 1;
            deadline = deadline < 0 ? holdEnd : std::min(deadline, holdEnd);
        }
        timespec limit{};
        timespec* limitPtr = nullptr;
        if (deadline >= 0) {
            const Nanos left = std::max<Nanos>(deadline - Now(), 0);
            limit.tv_sec = static_cast<time_t>(left / 1000000000);
            limit.tv_nsec = static_cast<long>(left % 1000000000);
            limitPtr = &limit;
        }
        pollfd pfd{master_, POLLIN, 0};
        const int rc = ppoll(&pfd, 1, limitPtr, &waitMask);
        if (rc <= 0)
            continue;  // time-out or a signal: both are looked at above
        if (pfd.revents & POLLIN) {
            std::uint8_t buffer[256];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            const Nanos at = Now();
            for (ssize_t i = 0; i < n; ++i)
                TesterByte(at, buffer[i]);
        } else if (pfd.revents & (POLLHUP | POLLERR)) {
            // We keep the slave open, so this should not come; never spin on it.
            timespec pause{0, 10 * NanosPerMs};
            nanosleep(&pause, nullptr);
        }
    }
}

void PtyLine::TesterByte(Nanos at, std::uint8_t byte)
{
    if (at - lastTester_ > InterByteLimit) {
        Release();
        parser_.Reset();
    }
    lastTester_ = at;
    if (!AtLinkRate()) {
        Put(at, byte);
        parser_.Reset();
        for (unsigned i = 0; i < wakeUpEchoLength_; ++i)
            Put(at + AdapterTestPulseEcho, 0x00);
        return;
    }
    // The first bytes of what may be StartCommunication wait for the rest of the frame: its
    // pulse's echo must come before them.
    if (!held_.empty() || (parser_.Idle() && byte == 0x81)) {
        held_.emplace_back(at, byte);
        if (!MayBeStartCommunication(held_)) {
            Release();
            return;
        }
        if (held_.size() < StartCommunicationLength)
            return;
        for (unsigned i = 0; i < wakeUpEchoLength_; ++i)
            Put(held_.front().first, 0x00);
        ecu_.WakeUp(Ms(held_.front().first));
        Release();
        return;
    }
    Heard(at, byte);
}

bool PtyLine::AtLinkRate() const
{
    SerialPort::TState state;
    return !SerialPort::Termios2::GetState(slave_, state) || state.BaudRate == LinkRate;
}

void PtyLine::Release()
{
    const auto held = std::move(held_);
    held_.clear();
    for (const auto& [at, byte] : held)
        Heard(at, byte);
}

void PtyLine::Heard(Nanos at, std::uint8_t byte)
{
    Put(at, byte);  // the adapter's echo
    const auto frame = parser_.Push(byte);
    if (!frame)
        return;
    const Nanos end = lineFree_;
    const Sim::TReply reply = ecu_.Receive(*frame, Ms(end));
    Nanos t = end;
    for (const Sim::TTimedByte& b : reply.Timed()) {
        t += b.After * NanosPerMs;
        Put(t, b.Value);
    }
    if (OnRequest)
        OnRequest(ecu_.Log().back());
}

void PtyLine::Put(Nanos earliest, std::uint8_t byte)
{
    // One byte at a time on the line: it arrives when its ten bits have passed.
    const Nanos begin = std::max(earliest, lineFree_);
    lineFree_ = begin + ByteTime;
    out_.push_back({lineFree_, byte});
}

void PtyLine::Flush(Nanos now)
{
    std::uint8_t buffer[256];
    std::size_t n = 0;
    while (!out_.empty() && out_.front().Due <= now && n < sizeof buffer) {
        buffer[n++] = out_.front().Value;
        out_.pop_front();
    }
    if (n == 0)
        return;
    // A full buffer (nobody reads the port) loses bytes, as a line nobody listens to does.
    const ssize_t written = write(master_, buffer, n);
    (void)written;
}

}  // namespace EcuSim
