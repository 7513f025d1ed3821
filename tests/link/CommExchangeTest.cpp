// Framing, echo and answers of one exchange on the simulated line.
#include <gtest/gtest.h>

#include <stdexcept>

#include "link/Comm.h"
#include "sim/SimulatedLine.h"

namespace {

using Comm::TBuffer;
using Sim::Bytes;
using Sim::TKind;
using Sim::TOp;

Bytes Sequence(std::size_t n, std::uint8_t first)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CommExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        Comm::Initialize();
        Comm::ECUAddress = 0x10;
        Comm::NormalAdapter = true;
        Comm::WakeUpPending = false;
        port = Comm::OpenPort("COM1");
        line.ClearLog();
    }

    std::vector<std::uint32_t> ReadSizes() const
    {
        std::vector<std::uint32_t> sizes;
        for (const Sim::TEvent& e : line.Events(TKind::Read))
            sizes.push_back(e.Value);
        return sizes;
    }

    Sim::Line line;
    int port = -1;
};

struct TRequestCase {
    const char* Name;
    std::uint8_t Address;
    bool Pulse;
    std::uint32_t PulseEcho;
    Bytes Request;
    Bytes Frame;
    std::vector<std::uint32_t> EchoReads;
};

TEST_F(CommExchange, RequestsGoOutFramedAndTheirEchoIsSkippedWhole)
{
    const Bytes long64 = Sequence(64, 0x01);
    const Bytes long255 = Sequence(255, 0x01);
    const TRequestCase cases[] = {
        {"StartCommunication at 0x10 after a pulse", 0x10, true, 1, {0x81},
         {0x81, 0x10, 0xF1, 0x81, 0x03}, {6}},
        {"StartCommunication at 0x11 without a pulse", 0x11, false, 1, {0x81},
         {0x81, 0x11, 0xF1, 0x81, 0x04}, {5}},
        {"ReadDataByLocalIdentifier 01 at 0x11", 0x11, false, 1, {0x21, 0x01},
         {0x82, 0x11, 0xF1, 0x21, 0x01, 0xA6}, {6}},
        {"ReadDiagnosticTroubleCodesByStatus at 0x10", 0x10, false, 1, {0x18, 0x00, 0xFF, 0x00},
         {0x84, 0x10, 0xF1, 0x18, 0x00, 0xFF, 0x00, 0x9C}, {8}},
        {"63 service bytes: the longest short form", 0x10, false, 1, Sequence(63, 0x01),
         Sim::Frame(0x10, 0xF1, Sequence(63, 0x01)), {67}},
        {"64 service bytes: the long form", 0x10, false, 1, long64,
         Concat(Concat({0x80, 0x10, 0xF1, 0x40}, long64),
                {Sim::Checksum(Concat({0x80, 0x10, 0xF1, 0x40}, long64))}),
         {69}},
        {"255 service bytes after a pulse: echo in two reads", 0x10, true, 1, long255,
         Sim::Frame(0x10, 0xF1, long255), {255, 6}},
        {"a pulse echo of 251 bytes is skipped whole", 0x10, true, 251, {0x81},
         {0x81, 0x10, 0xF1, 0x81, 0x03}, {255, 1}},
    };
    for (const TRequestCase& c : cases) {
        SCOPED_TRACE(c.Name);
        line.ClearLog();
        Comm::ECUAddress = c.Address;
        Comm::WakeUpPending = c.Pulse;
        Comm::WakeUpEchoLength = c.PulseEcho;
        line.Adapter.PulseEchoLength = c.PulseEcho;
        TBuffer request = c.Request;
        const Clock::Millis start = line.Now();

        Comm::SendRequest(port, request);

        EXPECT_EQ(line.Written(), c.Frame);
        ASSERT_EQ(line.Frames().size(), 1u);
        EXPECT_TRUE(line.Frames()[0].ChecksumOk);
        EXPECT_EQ(line.Pulses().size(), c.Pulse ? 1u : 0u);
        EXPECT_EQ(ReadSizes(), c.EchoReads);
        EXPECT_EQ(line.Unread(), 0u) << "echo left in the buffer";
        // An exact echo count ends the skip on its last byte: no interval time-out waited.
        EXPECT_EQ(line.Now() - start, c.Pulse ? 50 : 0);
        EXPECT_FALSE(Comm::WakeUpPending);
        EXPECT_TRUE(request.empty());
    }
}

TEST_F(CommExchange, PulseComesFirstThenTheFrameWithoutPause)
{
    Comm::WakeUpPending = true;
    line.Reply(Sim::Answer(0x10, {0xC1, 0xEF, 0x8F}), 25);
    TBuffer buffer{0x81};
    EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erOk);

    const auto pulses = line.Pulses();
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0].Line, TKind::Break);
    EXPECT_EQ(pulses[0].End - pulses[0].Start, 25);
    const auto writes = line.Events(TKind::Write);
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes.front().Time, pulses[0].End + 25);
    EXPECT_EQ(writes.back().Time, writes.front().Time);
}

TEST_F(CommExchange, WideEchoAndAnswerStillMeetAfterAHugeStoredEchoLength)
{
    // 251 or more pulse bytes used to wrap to a short count, the echo then read as the answer.
    Comm::WakeUpPending = true;
    Comm::WakeUpEchoLength = 300;
    line.Adapter.PulseEchoLength = 300;
    line.Reply(Sim::Answer(0x10, {0xC1, 0xEF, 0x8F}), 25);
    TBuffer buffer{0x81};
    EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erOk);
    EXPECT_EQ(buffer, (TBuffer{0xEF, 0x8F}));
}

struct TAnswerCase {
    const char* Name;
    std::uint8_t Address;
    Bytes Request;
    Bytes Answer;
    int Result;
    Bytes Buffer;
    std::size_t Unread;  // answer bytes the exchange left unread
};

TEST_F(CommExchange, AnswersAreCheckedAndClassified)
{
    Bytes longAnswer{0xC1};
    const Bytes tail = Sequence(254, 0x00);
    longAnswer.insert(longAnswer.end(), tail.begin(), tail.end());
    const TAnswerCase cases[] = {
        {"positive", 0x10, {0x81}, {0x83, 0xF1, 0x10, 0xC1, 0xEF, 0x8F, 0xC3}, Comm::erOk,
         {0xEF, 0x8F}, 0},
        {"positive with only its identifier", 0x11, {0x3E}, {0x81, 0xF1, 0x11, 0x7E, 0x01},
         Comm::erOk, {}, 0},
        {"long form with a small length", 0x10, {0x81},
         {0x80, 0xF1, 0x10, 0x02, 0xC1, 0xEF, 0x33}, Comm::erOk, {0xEF}, 0},
        {"long form of 255 data bytes", 0x10, {0x81}, Sim::LongFrame(0xF1, 0x10, longAnswer),
         Comm::erOk, tail, 0},
        {"negative", 0x10, {0x21, 0x01}, {0x83, 0xF1, 0x10, 0x7F, 0x21, 0x12, 0x36}, 0x12,
         {0x7F, 0x21, 0x12}, 0},
        {"response pending is just a code", 0x10, {0x21, 0x01},
         {0x83, 0xF1, 0x10, 0x7F, 0x21, 0x78, 0x9C}, 0x78, {0x7F, 0x21, 0x78}, 0},
        {"negative for another service", 0x10, {0x21, 0x01}, Sim::Answer(0x10, {0x7F, 0x1A, 0x12}),
         Comm::erBadNegativeSID, {0x7F, 0x1A, 0x12}, 0},
        {"negative of 4 bytes", 0x10, {0x21, 0x01}, Sim::Answer(0x10, {0x7F, 0x21, 0x12, 0x00}),
         Comm::erBadNegativeLength, {0x7F, 0x21, 0x12, 0x00}, 0},
        {"negative of 2 bytes", 0x10, {0x21, 0x01}, Sim::Answer(0x10, {0x7F, 0x21}),
         Comm::erBadNegativeLength, {0x7F, 0x21}, 0},
        {"negative with code 0 is no success", 0x10, {0x21, 0x01},
         Sim::Answer(0x10, {0x7F, 0x21, 0x00}), Comm::erUnknownResponse, {0x7F, 0x21, 0x00}, 0},
        {"long form without data is no success", 0x10, {0x81}, {0x80, 0xF1, 0x10, 0x00, 0x81},
         Comm::erUnknownResponse, {}, 0},
        {"unknown answer", 0x10, {0x21, 0x01}, Sim::Answer(0x10, {0x50, 0x01}),
         Comm::erUnknownResponse, {0x50, 0x01}, 0},
        {"functional addressing", 0x10, {0x81}, {0xC3, 0xF1, 0x10, 0xC1, 0xEF, 0x8F, 0x03},
         Comm::erBadFormat, {}, 6},
        {"format without the length bits' marker", 0x10, {0x81}, {0x03, 0xF1, 0x10, 0xC1},
         Comm::erBadFormat, {}, 3},
        {"wrong target", 0x10, {0x81}, Sim::Frame(0xF0, 0x10, {0xC1, 0xEF, 0x8F}),
         Comm::erBadTarget, {}, 5},
        {"wrong source", 0x10, {0x81}, Sim::Answer(0x11, {0xC1, 0xEF, 0x8F}), Comm::erBadSource,
         {}, 4},
        {"stops after two of three data bytes", 0x10, {0x81}, {0x83, 0xF1, 0x10, 0xC1, 0xEF},
         Comm::erNoResponse, {}, 0},
        {"stops before the length byte", 0x10, {0x81}, {0x80, 0xF1, 0x10}, Comm::erNoResponse, {},
         0},
        {"wrong checksum", 0x10, {0x81}, {0x83, 0xF1, 0x10, 0xC1, 0xEF, 0x8F, 0xC4},
         Comm::erBadChecksum, {}, 0},
        {"no answer", 0x10, {0x81}, {}, Comm::erNoResponse, {}, 0},
    };
    for (const TAnswerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Comm::ECUAddress = c.Address;
        line.Reply(c.Answer, 25);
        TBuffer buffer = c.Request;
        EXPECT_EQ(Comm::Exchange(port, buffer), c.Result);
        EXPECT_EQ(buffer, c.Buffer);
        EXPECT_EQ(line.Unread(), c.Unread);
    }
}

TEST_F(CommExchange, SilentEcuGivesNoResponseOneTimeOutAfterTheEcho)
{
    line.Silence();
    TBuffer buffer{0x3E, 0x01};
    EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erNoResponse);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(line.Now(), 110);

    // No adapter either: the echo read waits its full 20 * 6 + 90 ms first.
    line.Adapter.Echo = false;
    const Clock::Millis start = line.Now();
    buffer = {0x3E, 0x01};
    EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erNoResponse);
    EXPECT_EQ(line.Now() - start, 210 + 110);
}

TEST_F(CommExchange, EachAnswerByteMayComeUpTo110MillisecondsLate)
{
    const struct {
        Clock::Millis Gap;
        int Result;
    } cases[] = {{0, Comm::erOk}, {110, Comm::erOk}, {111, Comm::erNoResponse}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Gap);
        line.Reply(Sim::Answer(0x10, {0xC1, 0xEF, 0x8F}), c.Gap, c.Gap);
        TBuffer buffer{0x81};
        EXPECT_EQ(Comm::Exchange(port, buffer), c.Result);
    }
}

TEST_F(CommExchange, LeftoversOfEarlierTrafficArePurgedBeforeTheRequest)
{
    line.Deliver(0, {0x83, 0xF1, 0x10, 0x7F});
    line.Reply(Sim::Answer(0x10, {0x7E, 0x01}));
    TBuffer buffer{0x3E, 0x01};
    EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erOk);
    EXPECT_EQ(buffer, (TBuffer{0x01}));
}

TEST_F(CommExchange, AddressIsReadAfreshForEveryFrame)
{
    line.Reply(Sim::Answer(0x10, {0xC1, 0xEF, 0x8F}));
    line.Reply(Sim::Answer(0x11, {0xC1, 0xEF, 0x8F}));
    TBuffer buffer{0x81};
    EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erOk);
    Comm::ECUAddress = 0x11;
    EXPECT_TRUE(Comm::IsAddress11());
    buffer = {0x81};
    EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erOk);
    ASSERT_EQ(line.Frames().size(), 2u);
    EXPECT_EQ(line.Frames()[0].Target, 0x10);
    EXPECT_EQ(line.Frames()[1].Target, 0x11);
}

struct TFailureCase {
    const char* Name;
    TOp Op;
    unsigned Nth;
    bool RtsAdapter;
    const char* Message;
    bool PendingAfter;
};

TEST(CommExchangeFailure, PortFailureInsideAnExchangeRaisesAndEmptiesTheBuffer)
{
    const TFailureCase cases[] = {
        {"purge", TOp::Purge, 1, false, "Оибка при очистке буфера обмена данными", true},
        {"RTS pulse", TOp::SetLine, 1, true, "Ошибка установки сигнала RTS", true},
        {"third byte of the frame", TOp::Write, 3, false, "Ошибка записи в порт.", true},
        {"echo", TOp::Read, 1, false, "Ошибка чтения из порта.", false},
        {"first answer byte", TOp::Read, 2, false, "Ошибка чтения из порта.", false},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Sim::Line line;
        Comm::Initialize();
        Comm::ECUAddress = 0x10;
        Comm::NormalAdapter = !c.RtsAdapter;
        const int port = Comm::OpenPort("COM1");
        line.Reply(Sim::Answer(0x10, {0xC1, 0xEF, 0x8F}));
        line.Fail(c.Op, c.Nth);
        TBuffer buffer{0x81};
        try {
            Comm::Exchange(port, buffer);
            ADD_FAILURE() << "no failure raised";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(Comm::WakeUpPending, c.PendingAfter);
    }
}

TEST_F(CommExchange, RequestsThatCannotBeFramedAreRefusedBeforeThePort)
{
    for (const std::size_t size : {std::size_t{0}, std::size_t{256}}) {
        SCOPED_TRACE(size);
        TBuffer buffer(size, 0x21);
        EXPECT_THROW(Comm::Exchange(port, buffer), std::length_error);
        EXPECT_TRUE(buffer.empty());
        EXPECT_TRUE(line.Events().empty());
    }
}

}  // namespace

namespace {

// The usage shown in the simulated line's header, kept compiling and true.
TEST(SimulatedLineUsage, StartCommunication)
{
    Sim::Line line;
    Comm::Initialize();
    Comm::ECUAddress = 0x10;
    const int port = Comm::OpenPort("COM1");

    line.Reply(Sim::Answer(0x10, {0xC1, 0xEF, 0x8F}), 25);
    Comm::TBuffer buffer{0x81};
    EXPECT_EQ(Comm::Exchange(port, buffer), Comm::erOk);

    EXPECT_EQ(line.Frames().back().Data, Sim::Bytes{0x81});
    EXPECT_EQ(line.Pulses().size(), 1u);
    EXPECT_EQ(line.Events(Sim::TKind::Read)[0].Value, 6u);
    EXPECT_EQ(line.Now(), 50 + 25 + 0);
}

}  // namespace
