#pragma once
// The simulated serial line: a SerialPort backend with the adapter that echoes every byte, the
// K-line behind it and a far side (a scripted ECU, or a peer object such as the virtual ECU),
// all on a virtual clock. Nothing here sleeps for real.
//
// Using it in a test:
//
//     #include "sim/SimulatedLine.h"
//
//     TEST(Example, StartCommunication)
//     {
//         Sim::Line line;                  // now the port backend and the program's clock
//         Comm::Initialize();
//         Comm::ECUAddress = 0x10;
//         int port = Comm::OpenPort("COM1");   // COM1..COM4 exist; "COM9" fails to open
//
//         line.Reply(Sim::Answer(0x10, {0xC1, 0xEF, 0x8F}), 25);  // 25 ms after the request
//         Comm::TBuffer buffer{0x81};
//         EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erOk);
//
//         EXPECT_EQ(line.Frames().back().Data, Sim::Bytes{0x81});   // what went out
//         EXPECT_EQ(line.Pulses().size(), 1u);                      // the wake-up pulse
//         EXPECT_EQ(line.Events(Sim::TKind::Read)[0].Value, 6u);    // echo read: frame + pulse
//         Clock::Millis t = line.Now();                             // virtual milliseconds
//     }
//
// Time: every call is instantaneous except Clock::Sleep, reads that wait (they end exactly when
// the real port's interval, per-byte and constant time-outs would end them) and writes when
// Adapter.ByteTime is not 0. A read that could only wait for ever throws std::logic_error.
//
// Far side: Deliver puts bytes on the line at chosen virtual times (stray traffic, garbage);
// Reply queues the answer to the next frame written, timed from the end of that frame; Silence
// queues no answer; the ...Timed forms give each byte its own gap. With a Peer set, every complete frame goes to the peer instead, which
// answers with Deliver. The receive buffer holds the bytes whose time has come.
//
// Failures: Fail(TOp::Write, 3) makes the third Write from now fail once; FailAlways keeps an
// operation failing. A failed call changes nothing and is not recorded.
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/SerialPort.h"
#include "sim/KLineFrame.h"
#include "sim/VirtualClock.h"

namespace Sim {

using Clock::Millis;

// One byte of a timed sequence: After is the time since the previous byte (for the first one,
// since the sequence's start).
struct TTimedByte {
    Millis After = 0;
    std::uint8_t Value = 0;
};

enum class TKind { Open, Close, State, Timeouts, Purge, DTR, RTS, Break, Write, Read };

// One recorded call. Value: the byte written (Write); 1 on, 0 off (DTR, RTS, Break); the baud
// rate (State); the handle (Open); bytes asked for (Read). Count: bytes got (Read).
struct TEvent {
    TKind Kind = TKind::Open;
    Millis Time = 0;
    std::uint32_t Value = 0;
    std::uint32_t Count = 0;
};

// A wake-up pulse: the break condition or the RTS line held from Start to End.
struct TPulse {
    TKind Line = TKind::Break;
    Millis Start = 0;
    Millis End = 0;
};

enum class TOp { Open, Close, GetState, SetState, GetTimeouts, SetTimeouts, Purge, SetLine, SetBreak,
                 Read, Write };

class Line;

// The far side as an object: sees what the tester sends and schedules its answers.
class Peer {
public:
    virtual ~Peer() = default;
    // A complete frame (checksum right or not) whose last byte ended at `end`.
    virtual void FrameWritten(Line& line, const TFrame& frame, Millis end) = 0;
    // A wake-up pulse (break or RTS) ended at `end`.
    virtual void WakeUp(Line& line, Millis end)
    {
        (void)line;
        (void)end;
    }
};

class Line final : public SerialPort::Backend {
public:
    // Installs itself as the port backend and its clock as the program's clock; the destructor
    // puts the real ones back.
    Line();
    ~Line() override;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    VirtualClock& Clock() { return clock_; }
    Millis Now() const { return clock_.Time(); }

    // --- the port
    // Names that open; COM1..COM4 are there from the start, every other name fails.
    void AddPort(const std::string& name) { names_.insert(name); }
    bool IsOpen() const { return handle_ != -1; }
    int Handle() const { return handle_; }
    const std::string& OpenName() const { return openName_; }
    const SerialPort::TState& State() const { return state_; }
    const SerialPort::TTimeouts& Timeouts() const { return timeouts_; }
    bool DTR() const { return dtr_; }
    bool RTS() const { return rts_; }
    bool Break() const { return break_; }

    // --- the adapter
    struct TAdapter {
        bool Echo = true;                // every written byte comes back
        std::size_t PulseEchoLength = 1; // bytes returned when a wake-up pulse ends
        std::uint8_t PulseEchoValue = 0x00;
        bool BreakPulses = true;         // a break pulse wakes the line (standard adapter)
        bool RtsPulses = true;           // an RTS pulse wakes the line (RTS adapter)
        Millis ByteTime = 0;             // a written byte's time on the line
    } Adapter;

    // --- the far side
    // Bytes arriving from `at` on, `gap` apart.
    void Deliver(Millis at, const Bytes& bytes, Millis gap = 0);
    void DeliverTimed(Millis at, const std::vector<TTimedByte>& bytes);
    // The answer to the next frame written: first byte `delay` after the frame's end, then `gap`.
    void Reply(const Bytes& bytes, Millis delay = 0, Millis gap = 0);
    void ReplyTimed(const std::vector<TTimedByte>& bytes);
    // The next frame written gets no answer.
    void Silence() { ReplyTimed({}); }
    // nullptr goes back to the scripted replies.
    void SetPeer(Peer* peer) { peer_ = peer; }
    std::size_t PendingReplies() const { return replies_.size(); }
    // Bytes that have arrived and are not read yet.
    std::size_t Unread() const;
    // Bytes still to arrive.
    std::size_t Coming() const;

    // --- failure injection
    void Fail(TOp op, unsigned nth = 1);
    void FailAlways(TOp op, bool on = true);

    // --- the record
    const std::vector<TEvent>& Events() const { return events_; }
    std::vector<TEvent> Events(TKind kind) const;
    // Every byte written, in order.
    Bytes Written() const;
    // The frames written, as the far side saw them.
    const std::vector<TFrame>& Frames() const { return frames_; }
    std::vector<TPulse> Pulses() const;
    void ClearLog();

    // --- SerialPort::Backend
    int Open(const std::string& name) override;
    bool Close(int handle) override;
    bool GetState(int handle, SerialPort::TState& state) override;
    bool SetState(int handle, const SerialPort::TState& state) override;
    bool GetTimeouts(int handle, SerialPort::TTimeouts& timeouts) override;
    bool SetTimeouts(int handle, const SerialPort::TTimeouts& timeouts) override;
    bool PurgeInput(int handle) override;
    bool SetLine(int handle, SerialPort::TLine line, bool on) override;
    bool SetBreak(int handle, bool on) override;
    bool Read(int handle, std::uint8_t* data, std::size_t count, std::size_t& got) override;
    bool Write(int handle, const std::uint8_t* data, std::size_t count,
               std::size_t& written) override;

private:
    bool Usable(int handle, TOp op);
    bool Failing(TOp op);
    void Record(TKind kind, std::uint32_t value, std::uint32_t count = 0);
    void Schedule(Millis at, const std::vector<TTimedByte>& bytes);
    void Level(bool& level, bool on, TKind kind, bool wakes);
    void PulseEnded();
    void FrameDone(const TFrame& frame);

    VirtualClock clock_;
    std::set<std::string> names_{"COM1", "COM2", "COM3", "COM4"};
    int handle_ = -1;
    int nextHandle_ = 100;
    std::string openName_;
    SerialPort::TState state_{9600, 8, 0, 0};
    SerialPort::TTimeouts timeouts_;
    bool dtr_ = false;
    bool rts_ = false;
    bool break_ = false;

    std::multimap<Millis, std::uint8_t> incoming_;  // equal times keep their order
    std::deque<std::vector<TTimedByte>> replies_;
    Peer* peer_ = nullptr;
    FrameParser parser_;
    Millis lastWrite_ = 0;

    std::map<TOp, unsigned> failIn_;
    std::set<TOp> failAlways_;

    std::vector<TEvent> events_;
    std::vector<TFrame> frames_;
};

}  // namespace Sim
