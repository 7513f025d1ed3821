// The simulated line itself, through the port interface: the fixture later tests stand on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/SerialPort.h"
#include "sim/SimulatedLine.h"

namespace {

using Sim::Bytes;
using Sim::Millis;
using Sim::TKind;
using Sim::TOp;
using SerialPort::TTimeouts;

// The first three numbers rule reads: at most 20 ms between bytes, and a total of 90 ms plus 20 ms
// for each byte asked for. A silent read of six bytes thus ends after 90 + 6 * 20 = 210 ms.
const TTimeouts LinkTimeouts{20, 20, 90, 20, 90};

class SimLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = port.Open("COM1");
        ASSERT_NE(handle, -1);
        ASSERT_TRUE(port.SetTimeouts(handle, LinkTimeouts));
    }

    // Returns how many bytes came before a bound ended the read. Coming up short is still a
    // successful call, so the count, not the call's result, tells of a time-out.
    std::size_t Read(std::size_t count, Bytes* out = nullptr)
    {
        Bytes buffer(count);
        std::size_t got = 0;
        EXPECT_TRUE(port.Read(handle, buffer.data(), count, got));
        if (out)
            out->assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        return got;
    }

    void Write(const Bytes& bytes)
    {
        std::size_t written = 0;
        ASSERT_TRUE(port.Write(handle, bytes.data(), bytes.size(), written));
    }

    // Has to stand before port: members are built in this order, and Current() gives this line
    // only once it has been constructed.
    Sim::Line line;
    SerialPort::Backend& port = SerialPort::Current();
    int handle = -1;
};

// The program's Clock and the line share one simulated time that starts at 0, so a sleep of 40
// shows as 40 on both.
TEST_F(SimLine, IsTheCurrentBackendAndClockWhileItLives)
{
    EXPECT_EQ(&SerialPort::Current(), &line);
    Clock::Sleep(40);
    EXPECT_EQ(line.Now(), 40);
    EXPECT_EQ(Clock::Now(), 40);
}

// A read ends when the last byte asked for arrives, when the gap after a byte passes the interval,
// or when the total time runs out. With bytes due at 50 and 80, it gives up at 50 + 20 = 70 and
// misses the second. A byte arriving exactly on a bound still counts: the 50 ms total takes the
// sixth byte, due at 50.
TEST_F(SimLine, ReadsEndAsTheRealTimeOutsWould)
{
    // A zero total sets no bound. The interval does not run before the first byte, so the total
    // alone ends a read on a silent line. An interval of 0xFFFFFFFF with zero totals returns at
    // once with what is there.
    const struct {
        const char* Name;
        TTimeouts Timeouts;
        std::vector<Millis> Arrivals;  // relative to the read's start
        std::size_t Count;
        std::size_t Got;
        Millis Ends;
    } cases[] = {
        {"silent one byte", LinkTimeouts, {}, 1, 0, 110},
        {"silent six bytes", LinkTimeouts, {}, 6, 0, 210},
        {"five of six at once", LinkTimeouts, {0, 0, 0, 0, 0}, 6, 5, 20},
        {"gap of 30 after the first", LinkTimeouts, {50, 80}, 2, 1, 70},
        {"gap of exactly 20 is no break", LinkTimeouts, {50, 70}, 2, 2, 70},
        {"steady 15 ms apart", LinkTimeouts, {0, 15, 30, 45}, 4, 4, 45},
        {"total bound cuts a steady stream", {20, 0, 50, 0, 0}, {0, 10, 20, 30, 40, 50, 60, 70}, 8,
         6, 50},
        {"no bounds waits for the bytes", {0, 0, 0, 0, 0}, {300}, 1, 1, 300},
        {"no-wait interval takes what is there", {0xFFFFFFFF, 0, 0, 0, 0}, {0, 0, 5}, 5, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Bytes that came too late for the previous case's read are still in the input and would
        // be counted here.
        ASSERT_TRUE(port.PurgeInput(handle));
        // The clock runs on from case to case, so arrivals and the end are measured from this
        // moment.
        const Millis start = line.Now();
        for (const Millis at : c.Arrivals)
            line.Deliver(start + at, {0x42});
        ASSERT_TRUE(port.SetTimeouts(handle, c.Timeouts));
        EXPECT_EQ(Read(c.Count), c.Got);
        EXPECT_EQ(line.Now() - start, c.Ends);
        line.Clock().Sleep(1000);  // let every late byte arrive, then drop it
    }
}

// The byte came at 0 but the read starts at 100, so the gap is measured from there and ends the
// read at 100 + 20 = 120, not at once.
TEST_F(SimLine, IntervalOfBytesAlreadyWaitingCountsFromTheRead)
{
    line.Deliver(0, {0x01});
    line.Clock().Sleep(100);
    EXPECT_EQ(Read(2), 1u);
    EXPECT_EQ(line.Now(), 120);
}

// All-zero time-outs set no bound, and no delivery is scheduled that could end the read, so the
// line throws instead of hanging the test.
TEST_F(SimLine, AReadThatCouldOnlyWaitForEverThrows)
{
    ASSERT_TRUE(port.SetTimeouts(handle, {}));
    std::uint8_t b = 0;
    std::size_t got = 0;
    EXPECT_THROW(port.Read(handle, &b, 1, got), std::logic_error);
}

TEST_F(SimLine, AdapterEchoesWrittenBytesAndWakeUpPulses)
{
    line.Adapter.ByteTime = 1;
    line.Adapter.PulseEchoLength = 2;
    line.Adapter.PulseEchoValue = 0xFF;
    // The 25 ms break puts two 0xFF in the input ahead of the echoed bytes. At 1 ms a byte the
    // writes start at 25 and 26, and the clock stands at 27 afterwards.
    ASSERT_TRUE(port.SetBreak(handle, true));
    line.Clock().Sleep(25);
    ASSERT_TRUE(port.SetBreak(handle, false));
    Write({0x11, 0x22});

    EXPECT_EQ(line.Now(), 27);
    const auto writes = line.Events(TKind::Write);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].Time, 25);
    EXPECT_EQ(writes[1].Time, 26);
    Bytes in;
    EXPECT_EQ(Read(4, &in), 4u);
    EXPECT_EQ(in, (Bytes{0xFF, 0xFF, 0x11, 0x22}));

    // Only the kind of pulse the adapter knows wakes it; no echo when it is switched off.
    line.Adapter.BreakPulses = false;
    // Echo covers written bytes only: 0x33 does not come back, while the RTS pulse is still
    // answered, so the read of four gets two.
    line.Adapter.Echo = false;
    ASSERT_TRUE(port.SetBreak(handle, true));
    ASSERT_TRUE(port.SetBreak(handle, false));
    ASSERT_TRUE(port.SetLine(handle, SerialPort::TLine::RTS, true));
    ASSERT_TRUE(port.SetLine(handle, SerialPort::TLine::RTS, false));
    Write({0x33});
    EXPECT_EQ(Read(4, &in), 2u);
    EXPECT_EQ(in, (Bytes{0xFF, 0xFF}));  // the RTS pulse's
    const auto pulses = line.Pulses();
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[0].Line, TKind::Break);
    EXPECT_EQ(pulses[0].End - pulses[0].Start, 25);
    EXPECT_EQ(pulses[2].Line, TKind::RTS);
}

// Each written frame takes the next reply from the queue, and Silence() uses up a turn like any
// other: the second request gets nothing, the third gets 0xB1 0xB2.
TEST_F(SimLine, ScriptedRepliesAnswerFramesInTurn)
{
    line.ReplyTimed({{5, 0xA1}, {40, 0xA2}});
    line.Silence();
    line.Reply({0xB1, 0xB2}, 10, 3);
    line.Adapter.Echo = false;

    const Bytes request = Sim::Frame(0x10, 0xF1, {0x3E, 0x01});
    Write(request);
    EXPECT_EQ(line.Coming(), 2u);
    // The two bytes come more than 20 ms apart, so a read begun now would break off after the
    // first. Waiting until both are in avoids that.
    line.Clock().Sleep(45);
    Bytes in;
    EXPECT_EQ(Read(2, &in), 2u);
    EXPECT_EQ(in, (Bytes{0xA1, 0xA2}));

    Write(request);
    EXPECT_EQ(line.Coming(), 0u);
    line.Clock().Sleep(100);  // a pause: a new frame starts
    Write(request);
    EXPECT_EQ(Read(2, &in), 2u);
    EXPECT_EQ(in, (Bytes{0xB1, 0xB2}));
    EXPECT_EQ(line.Frames().size(), 3u);
    EXPECT_EQ(line.PendingReplies(), 0u);
}

TEST_F(SimLine, FramesAreFoundInTheWrittenStream)
{
    line.Adapter.Echo = false;
    // Garbage before, a long-form frame, then a frame with a wrong checksum.
    Write({0x00, 0x55, 0xC1});
    Write(Sim::LongFrame(0x11, 0xF1, {0x21, 0x01}));
    Bytes bad = Sim::Frame(0x10, 0xF1, {0x81});
    // Only the checksum is changed, so the frame keeps its shape and is still listed, marked as
    // wrong.
    bad.back() ^= 1;
    Write(bad);
    // A frame cut short, then a pause longer than the inter-byte limit: it is dropped.
    Write({0x82, 0x10});
    line.Clock().Sleep(21);
    Write(Sim::Frame(0x10, 0xF1, {0x3E}));

    const auto& frames = line.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].LongForm);
    EXPECT_EQ(frames[0].Target, 0x11);
    EXPECT_EQ(frames[0].Source, 0xF1);
    EXPECT_EQ(frames[0].Data, (Bytes{0x21, 0x01}));
    EXPECT_TRUE(frames[0].ChecksumOk);
    EXPECT_FALSE(frames[1].ChecksumOk);
    EXPECT_EQ(frames[2].Data, (Bytes{0x3E}));
    EXPECT_EQ(frames[2].Raw, Sim::Frame(0x10, 0xF1, {0x3E}));

    EXPECT_TRUE(Sim::ParseFrame(Sim::Answer(0x10, {0xC1, 0xEF, 0x8F})).has_value());
    // This one stops after its first data byte, short of the three that 0x83 announces and of the
    // checksum, so nothing is parsed.
    EXPECT_FALSE(Sim::ParseFrame({0x83, 0xF1, 0x10, 0xC1}).has_value());
}

TEST_F(SimLine, APeerSeesFramesAndPulsesAndSchedulesItsAnswers)
{
    struct Recorder final : Sim::Peer {
        std::vector<Sim::TFrame> frames;
        std::vector<Millis> ends;
        std::vector<Millis> wakeUps;
        void FrameWritten(Sim::Line& l, const Sim::TFrame& frame, Millis end) override
        {
            frames.push_back(frame);
            ends.push_back(end);
            // The answer has five bytes 2 ms apart. With the frame's end at 50, the last arrives
            // at 50 + 30 + 4 * 2 = 88, which is when the read below ends.
            l.Deliver(end + 30, Sim::Answer(frame.Target, {0x7E}), 2);
        }
        void WakeUp(Sim::Line&, Millis end) override { wakeUps.push_back(end); }
    } peer;
    line.SetPeer(&peer);
    line.Reply({0x99});  // scripted replies stand aside while a peer is set
    line.Adapter.Echo = false;
    line.Adapter.PulseEchoLength = 0;

    ASSERT_TRUE(port.SetLine(handle, SerialPort::TLine::RTS, true));
    line.Clock().Sleep(25);
    ASSERT_TRUE(port.SetLine(handle, SerialPort::TLine::RTS, false));
    line.Clock().Sleep(25);
    Write(Sim::Frame(0x11, 0xF1, {0x3E}));

    ASSERT_EQ(peer.frames.size(), 1u);
    EXPECT_EQ(peer.frames[0].Data, (Bytes{0x3E}));
    EXPECT_EQ(peer.ends[0], 50);
    EXPECT_EQ(peer.wakeUps, (std::vector<Millis>{25}));
    Bytes in;
    EXPECT_EQ(Read(5, &in), 5u);
    EXPECT_EQ(in, Sim::Answer(0x11, {0x7E}));
    EXPECT_EQ(line.Now(), 50 + 30 + 8);
    EXPECT_EQ(line.PendingReplies(), 1u);
}

// The number picks the call: 2 lets one write through, fails the next and is then spent. The
// failed write leaves nothing in Written(). FailAlways holds until it is switched off.
TEST_F(SimLine, InjectedFailuresHitTheChosenCall)
{
    const std::uint8_t b = 1;
    std::size_t n = 0;
    line.Fail(TOp::Write, 2);
    EXPECT_TRUE(port.Write(handle, &b, 1, n));
    EXPECT_FALSE(port.Write(handle, &b, 1, n));
    EXPECT_TRUE(port.Write(handle, &b, 1, n));
    EXPECT_EQ(line.Written(), (Bytes{1, 1}));

    line.FailAlways(TOp::Purge);
    EXPECT_FALSE(port.PurgeInput(handle));
    EXPECT_FALSE(port.PurgeInput(handle));
    line.FailAlways(TOp::Purge, false);
    EXPECT_TRUE(port.PurgeInput(handle));
}

// A closed handle is refused by later calls, and the next open gives a different number, so a
// stale handle cannot reach the new port. A name must be known to the line before it opens.
TEST_F(SimLine, PortsOpenByNameOneAtATime)
{
    EXPECT_EQ(port.Open("COM2"), -1);  // the line is in use
    ASSERT_TRUE(port.Close(handle));
    EXPECT_FALSE(port.Close(handle));
    EXPECT_FALSE(port.PurgeInput(handle));
    EXPECT_EQ(port.Open("COM9"), -1);
    line.AddPort("COM9");
    const int again = port.Open("COM9");
    EXPECT_NE(again, -1);
    EXPECT_NE(again, handle);
    EXPECT_EQ(line.OpenName(), "COM9");
    // COM1 is known and the line is free again after the close, so only the injected failure can
    // make this open fail.
    line.Fail(TOp::Open);
    ASSERT_TRUE(port.Close(again));
    EXPECT_EQ(port.Open("COM1"), -1);
}

}  // namespace
