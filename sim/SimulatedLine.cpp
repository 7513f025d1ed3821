/*
 * Simulates a serial port, its adapter and the K-line on a virtual clock. Written bytes are
 * logged, echoed into the time-ordered incoming_ map and fed to the frame parser; a complete frame
 * goes to the peer or takes the next scripted reply, which lands in the same map. Read takes bytes
 * from that map and moves the clock to each byte's arrival or to the time-out. Calls on an open
 * port first pass Usable, which checks the handle and the injected failures.
 */
#include "sim/SimulatedLine.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Sim {
namespace {

constexpr Millis Forever = std::numeric_limits<Millis>::max();
constexpr std::uint32_t IntervalNoWait = 0xFFFFFFFF;
// A pause longer than this between two written bytes ends a frame (the K-line's inter-byte
// limit for the tester).
constexpr Millis InterByteLimit = 20;

// The result holds gaps, not absolute times: three bytes with first 25 and gap 5 become 25, 5, 5,
// which Schedule adds up to 25, 30 and 35 after the start.
std::vector<TTimedByte> Spaced(const Bytes& bytes, Millis first, Millis gap)
{
    std::vector<TTimedByte> timed;
    timed.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        timed.push_back({i == 0 ? first : gap, bytes[i]});
    return timed;
}

}  // namespace

Line::Line()
{
    SerialPort::SetBackend(this);
    Clock::SetSource(&clock_);
}

Line::~Line()
{
    SerialPort::SetBackend(nullptr);
    Clock::SetSource(nullptr);
}

void Line::Deliver(Millis at, const Bytes& bytes, Millis gap) { Schedule(at, Spaced(bytes, 0, gap)); }

void Line::DeliverTimed(Millis at, const std::vector<TTimedByte>& bytes) { Schedule(at, bytes); }

void Line::Reply(const Bytes& bytes, Millis delay, Millis gap)
{
    replies_.push_back(Spaced(bytes, delay, gap));
}

void Line::ReplyTimed(const std::vector<TTimedByte>& bytes) { replies_.push_back(bytes); }

std::size_t Line::Unread() const
{
    // upper_bound counts a byte due exactly now as arrived.
    const auto end = incoming_.upper_bound(Now());
    return static_cast<std::size_t>(std::distance(incoming_.begin(), end));
}

std::size_t Line::Coming() const { return incoming_.size() - Unread(); }

void Line::Fail(TOp op, unsigned nth)
{
    // A zero would wrap around in Failing's countdown, so it is ignored.
    if (nth > 0)
        failIn_[op] = nth;
}

void Line::FailAlways(TOp op, bool on)
{
    if (on)
        failAlways_.insert(op);
    else
        failAlways_.erase(op);
}

std::vector<TEvent> Line::Events(TKind kind) const
{
    std::vector<TEvent> out;
    for (const TEvent& e : events_)
        if (e.Kind == kind)
            out.push_back(e);
    return out;
}

Bytes Line::Written() const
{
    Bytes out;
    for (const TEvent& e : events_)
        if (e.Kind == TKind::Write)
            out.push_back(static_cast<std::uint8_t>(e.Value));
    return out;
}

std::vector<TPulse> Line::Pulses() const
{
    std::vector<TPulse> out;
    Millis breakOn = -1;
    Millis rtsOn = -1;
    for (const TEvent& e : events_) {
        // Break and RTS are tracked apart because their pulses may overlap; -1 means not held, as
        // 0 is a valid start time.
        Millis* since = e.Kind == TKind::Break ? &breakOn : e.Kind == TKind::RTS ? &rtsOn : nullptr;
        if (!since)
            continue;
        // A repeated "on" keeps the first start, and an "off" without an "on" is skipped. A line
        // still held at the end of the log gives no pulse.
        if (e.Value && *since < 0)
            *since = e.Time;
        else if (!e.Value && *since >= 0) {
            out.push_back({e.Kind, *since, e.Time});
            *since = -1;
        }
    }
    return out;
}

void Line::ClearLog()
{
    events_.clear();
    frames_.clear();
}

bool Line::Failing(TOp op)
{
    // A lasting failure wins and leaves the countdown untouched.
    if (failAlways_.count(op))
        return true;
    const auto it = failIn_.find(op);
    if (it == failIn_.end())
        return false;
    // After Fail(op, 3) the count goes to 2, 1, 0: two calls pass, the third fails and the entry
    // is removed.
    if (--it->second > 0)
        return false;
    failIn_.erase(it);
    return true;
}

bool Line::Usable(int handle, TOp op)
{
    // A wrong handle fails before any injected failure is counted.
    return handle != -1 && handle == handle_ && !Failing(op);
}

void Line::Record(TKind kind, std::uint32_t value, std::uint32_t count)
{
    events_.push_back({kind, Now(), value, count});
}

void Line::Schedule(Millis at, const std::vector<TTimedByte>& bytes)
{
    Millis t = at;
    for (const TTimedByte& b : bytes) {
        t += b.After;
        incoming_.emplace(t, b.Value);
    }
}

int Line::Open(const std::string& name)
{
    // Failing is asked first, so an attempt with an unknown name still uses up an injected
    // failure.
    if (Failing(TOp::Open) || handle_ != -1 || !names_.count(name))
        return -1;
    // Handles count up and are not reused, so one kept from before a Close is refused by Usable.
    handle_ = nextHandle_++;
    openName_ = name;
    Record(TKind::Open, static_cast<std::uint32_t>(handle_));
    return handle_;
}

bool Line::Close(int handle)
{
    if (!Usable(handle, TOp::Close))
        return false;
    Record(TKind::Close, static_cast<std::uint32_t>(handle_));
    handle_ = -1;
    openName_.clear();
    return true;
}

bool Line::GetState(int handle, SerialPort::TState& state)
{
    if (!Usable(handle, TOp::GetState))
        return false;
    state = state_;
    return true;
}

bool Line::SetState(int handle, const SerialPort::TState& state)
{
    if (!Usable(handle, TOp::SetState))
        return false;
    state_ = state;
    parser_.Reset();
    Record(TKind::State, state.BaudRate);
    return true;
}

bool Line::GetTimeouts(int handle, SerialPort::TTimeouts& timeouts)
{
    if (!Usable(handle, TOp::GetTimeouts))
        return false;
    timeouts = timeouts_;
    return true;
}

bool Line::SetTimeouts(int handle, const SerialPort::TTimeouts& timeouts)
{
    if (!Usable(handle, TOp::SetTimeouts))
        return false;
    timeouts_ = timeouts;
    Record(TKind::Timeouts, 0);
    return true;
}

bool Line::PurgeInput(int handle)
{
    if (!Usable(handle, TOp::Purge))
        return false;
    // Bytes scheduled for later stay and still arrive.
    incoming_.erase(incoming_.begin(), incoming_.upper_bound(Now()));
    Record(TKind::Purge, 0);
    return true;
}

bool Line::SetLine(int handle, SerialPort::TLine line, bool on)
{
    if (!Usable(handle, TOp::SetLine))
        return false;
    if (line == SerialPort::TLine::DTR)
        Level(dtr_, on, TKind::DTR, false);
    else
        Level(rts_, on, TKind::RTS, Adapter.RtsPulses);
    return true;
}

bool Line::SetBreak(int handle, bool on)
{
    if (!Usable(handle, TOp::SetBreak))
        return false;
    Level(break_, on, TKind::Break, Adapter.BreakPulses);
    return true;
}

void Line::Level(bool& level, bool on, TKind kind, bool wakes)
{
    // The call is logged even when the level does not change; only a fall from on to off ends a
    // pulse.
    Record(kind, on);
    const bool pulseEnded = level && !on;
    level = on;
    if (pulseEnded && wakes)
        PulseEnded();
}

void Line::PulseEnded()
{
    parser_.Reset();
    // The pulse echo is queued before the peer is told, so it is read ahead of anything the peer
    // delivers for the same moment.
    Schedule(Now(), std::vector<TTimedByte>(Adapter.PulseEchoLength, {0, Adapter.PulseEchoValue}));
    if (peer_)
        peer_->WakeUp(*this, Now());
}

bool Line::Read(int handle, std::uint8_t* data, std::size_t count, std::size_t& got)
{
    got = 0;
    if (!Usable(handle, TOp::Read))
        return false;
    const SerialPort::TTimeouts& t = timeouts_;
    const Millis start = Now();
    const bool hasTotal = t.ReadTotalMultiplier != 0 || t.ReadTotalConstant != 0;
    const bool atOnce = t.ReadInterval == IntervalNoWait && !hasTotal;
    // Multiplier 2, constant 10 and count 5 give a limit of 20 ms from the start, however the
    // bytes are spaced.
    const Millis total =
        hasTotal ? start + static_cast<Millis>(t.ReadTotalMultiplier) * static_cast<Millis>(count) +
                       t.ReadTotalConstant
                 : Forever;
    Millis last = start;
    while (got < count) {
        Millis deadline = atOnce ? Now() : total;
        // The interval limit applies only after the first byte; until then the total alone bounds
        // the wait.
        if (!atOnce && got > 0 && t.ReadInterval != 0)
            deadline = std::min(deadline, last + static_cast<Millis>(t.ReadInterval));
        const auto next = incoming_.begin();
        if (next != incoming_.end() && std::max(next->first, Now()) <= deadline) {
            clock_.AdvanceTo(next->first);
            data[got++] = next->second;
            incoming_.erase(next);
            last = Now();
            continue;
        }
        // The deadline can still be Forever here only when no byte is queued at all.
        if (deadline == Forever)
            throw std::logic_error("simulated line: a read without time-outs would wait for ever");
        // A time-out moves the clock as a real wait would, and the read still succeeds with got
        // below count.
        clock_.AdvanceTo(deadline);
        break;
    }
    Record(TKind::Read, static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(got));
    return true;
}

bool Line::Write(int handle, const std::uint8_t* data, std::size_t count, std::size_t& written)
{
    written = 0;
    if (!Usable(handle, TOp::Write))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = data[i];
        // The pause runs from the end of the previous byte to the start of this one; exactly 20 ms
        // still continues the frame.
        if (Now() - lastWrite_ > InterByteLimit)
            parser_.Reset();
        Record(TKind::Write, byte);
        clock_.Sleep(Adapter.ByteTime);
        lastWrite_ = Now();
        // The echo goes in before FrameDone runs, so it precedes even an answer with no delay.
        if (Adapter.Echo)
            incoming_.emplace(Now(), byte);
        ++written;
        if (auto frame = parser_.Push(byte))
            FrameDone(*frame);
    }
    return true;
}

void Line::FrameDone(const TFrame& frame)
{
    frames_.push_back(frame);
    // While a peer is set, the scripted replies stay queued untouched.
    if (peer_) {
        peer_->FrameWritten(*this, frame, Now());
        return;
    }
    if (replies_.empty())
        return;
    // An empty entry queued by Silence is used up here too and schedules nothing.
    const std::vector<TTimedByte> reply = std::move(replies_.front());
    replies_.pop_front();
    Schedule(Now(), reply);
}

}  // namespace Sim
