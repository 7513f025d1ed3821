// Port operations on the simulated line.
#include <gtest/gtest.h>

#include "link/Comm.h"
#include "tests/link/InvalidHandle.h"
#include "sim/SimulatedLine.h"

namespace {

using Sim::Bytes;
using Sim::TKind;
using Sim::TOp;

std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}

class CommPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        Comm::Initialize();
        Comm::ECUAddress = 0x10;
        Comm::NormalAdapter = true;
        port = Comm::OpenPort("COM1");
        line.ClearLog();
    }

    Sim::Line line;
    int port = -1;
};

TEST(CommOpenPort, ConfiguresTheLinkAndDropsPendingInput)
{
    Sim::Line line;
    line.Deliver(0, {1, 2, 3});
    const int port = Comm::OpenPort("COM2");
    EXPECT_EQ(port, line.Handle());
    EXPECT_EQ(line.OpenName(), "COM2");
    EXPECT_EQ(line.State().BaudRate, 10400u);
    EXPECT_EQ(line.State().ByteSize, 8);
    EXPECT_EQ(line.State().Parity, 0);
    EXPECT_EQ(line.State().StopBits, 0);
    const SerialPort::TTimeouts& t = line.Timeouts();
    EXPECT_EQ(t.ReadInterval, 20u);
    EXPECT_EQ(t.ReadTotalMultiplier, 20u);
    EXPECT_EQ(t.ReadTotalConstant, 90u);
    EXPECT_EQ(t.WriteTotalMultiplier, 20u);
    EXPECT_EQ(t.WriteTotalConstant, 90u);
    EXPECT_EQ(line.Events(TKind::Purge).size(), 1u);
    EXPECT_EQ(line.Unread(), 0u);
}

TEST(CommOpenPort, UnknownNameFailsWithTheNameAndLeavesNothingOpen)
{
    Sim::Line line;
    EXPECT_EQ(MessageOf([] { Comm::OpenPort("COM9"); }), "Невозможно инициализировать порт COM9");
    EXPECT_FALSE(line.IsOpen());
}

TEST(CommOpenPort, AFailingStepClosesThePortAgain)
{
    const struct {
        TOp Op;
        const char* Message;
    } cases[] = {
        {TOp::GetState, "Оибка при получении параметров порта"},
        {TOp::SetState, "Невозможно установить параметры порта"},
        {TOp::GetTimeouts, "Невозможно получить временные интервалы работы порта"},
        {TOp::SetTimeouts, "Невозможно установить временные интервалы работы порта"},
        {TOp::Purge, "Оибка при очистке буфера обмена данными"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        Sim::Line line;
        line.Fail(c.Op);
        EXPECT_EQ(MessageOf([] { Comm::OpenPort("COM1"); }), c.Message);
        EXPECT_FALSE(line.IsOpen());
        EXPECT_NO_THROW(Comm::OpenPort("COM1")) << "the port must be free again";
    }
}

TEST_F(CommPort, SetBaudRateReturnsThePreviousRate)
{
    EXPECT_EQ(Comm::SetBaudRate(port, 9600), 10400u);
    EXPECT_EQ(line.State().BaudRate, 9600u);
    EXPECT_EQ(Comm::SetBaudRate(port, 10400), 9600u);
    EXPECT_EQ(line.State().BaudRate, 10400u);

    line.Fail(TOp::GetState);
    EXPECT_EQ(MessageOf([&] { Comm::SetBaudRate(port, 9600); }), "Оибка при получении параметров порта");
    line.Fail(TOp::SetState);
    EXPECT_EQ(MessageOf([&] { Comm::SetBaudRate(port, 9600); }),
              "Невозможно установить скорость передачи данных");
    EXPECT_EQ(line.State().BaudRate, 10400u);
}

TEST_F(CommPort, ControlLinesFollowTheCallsAndReportFailures)
{
    Comm::SetDTR(port, true);
    Comm::SetRTS(port, true);
    EXPECT_TRUE(line.DTR());
    EXPECT_TRUE(line.RTS());
    Comm::SetDTR(port, false);
    EXPECT_FALSE(line.DTR());
    EXPECT_TRUE(line.RTS());

    line.FailAlways(TOp::SetLine);
    EXPECT_EQ(MessageOf([&] { Comm::SetDTR(port, true); }), "Ошибка установки сигнала DTR");
    EXPECT_EQ(MessageOf([&] { Comm::SetRTS(port, false); }), "Ошибка установки сигнала RTS");
    line.FailAlways(TOp::Write);
    EXPECT_EQ(MessageOf([&] { Comm::WriteByte(port, 1); }), "Ошибка записи в порт.");
    line.FailAlways(TOp::Read);
    EXPECT_EQ(MessageOf([&] { bool t; Comm::ReadByte(port, t); }), "Ошибка чтения из порта.");
}

TEST_F(CommPort, EveryOperationFailsWithoutAPort) { CheckInvalidHandle(); }

TEST_F(CommPort, PurgeInputDropsWhatArrivedButNotWhatIsStillComing)
{
    line.Deliver(0, {1, 2, 3});
    line.Deliver(500, {4});
    Comm::PurgeInput(port);
    EXPECT_EQ(line.Unread(), 0u);
    EXPECT_EQ(line.Coming(), 1u);
}

TEST_F(CommPort, ReadByteTellsASilentLineFromAZeroByte)
{
    bool timedOut = false;
    EXPECT_EQ(Comm::ReadByte(port, timedOut), 0);
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(line.Now(), 110);

    line.Deliver(line.Now() + 30, {0x00});
    EXPECT_EQ(Comm::ReadByte(port, timedOut), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(line.Now(), 140);
}

TEST_F(CommPort, ShortEchoEndsTwentyMillisecondsAfterItsLastByte)
{
    line.Deliver(0, {1, 2, 3, 4, 5}, 2);  // 5 of the 6 bytes asked for
    Comm::SkipEcho(port, 6);
    EXPECT_EQ(line.Now(), 8 + 20);
    EXPECT_LE(line.Now(), 210);

    const Clock::Millis start = line.Now();
    Comm::SkipEcho(port, 6);  // nothing at all: the total time-out
    EXPECT_EQ(line.Now() - start, 210);
}

TEST_F(CommPort, DrainLineCountsStrayTrafficAndCostsOneTimeOutWhenSilent)
{
    EXPECT_EQ(Comm::DrainLine(port), 0);
    EXPECT_EQ(line.Now(), 110);

    line.Deliver(line.Now(), {0x55, 0x00, 0xAA});
    EXPECT_EQ(Comm::DrainLine(port), 3);
    EXPECT_EQ(line.Now(), 220);
}

TEST_F(CommPort, DrainLineGivesUpOnSteadyTrafficAfterAboutThreeSeconds)
{
    // A byte every 50 ms for a minute: the line never falls silent.
    line.Deliver(0, Bytes(1200, 0x33), 50);
    const std::uint16_t count = Comm::DrainLine(port);
    EXPECT_GE(line.Now(), Comm::DrainLineLimit);
    EXPECT_LT(line.Now(), Comm::DrainLineLimit + 110);
    EXPECT_EQ(count, Comm::DrainLineLimit / 50 + 1);
}

TEST_F(CommPort, DrainLineCountSaturatesInsteadOfWrappingToSilent)
{
    line.Deliver(0, Bytes(65536 + 10, 0x33));
    EXPECT_EQ(Comm::DrainLine(port), 65535);
}

TEST_F(CommPort, WakeUpPulseIsTwentyFiveMillisecondsThenTwentyFiveOfRest)
{
    const struct {
        bool Normal;
        bool RtsBefore;
        TKind PulseLine;
        bool RtsAfter;
    } cases[] = {
        {true, false, TKind::Break, false},
        {true, true, TKind::Break, true},  // the standard adapter leaves RTS alone
        {false, false, TKind::RTS, false},
        {false, true, TKind::RTS, false},  // the RTS adapter leaves it low
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "normal " << c.Normal << ", RTS before " << c.RtsBefore);
        Comm::SetRTS(port, c.RtsBefore);
        line.ClearLog();
        Comm::NormalAdapter = c.Normal;
        const Clock::Millis start = line.Now();
        Comm::SendWakeUpPulse(port);

        EXPECT_EQ(line.Now() - start, 50);
        EXPECT_EQ(line.RTS(), c.RtsAfter);
        EXPECT_FALSE(line.Break());
        const auto pulses = line.Pulses();
        ASSERT_EQ(pulses.size(), 1u);
        EXPECT_EQ(pulses[0].Line, c.PulseLine);
        EXPECT_EQ(pulses[0].Start, start);
        EXPECT_EQ(pulses[0].End, start + 25);
        EXPECT_TRUE(line.Events(c.Normal ? TKind::RTS : TKind::Break).empty());
        Comm::PurgeInput(port);
    }
}

TEST_F(CommPort, BreakFailureIsNotExamined)
{
    line.FailAlways(TOp::SetBreak);
    EXPECT_NO_THROW(Comm::SendWakeUpPulse(port));
    EXPECT_EQ(line.Now(), 50);
}

TEST_F(CommPort, MeasureWakeUpEchoCountsUpToEightBytes)
{
    const struct {
        std::size_t Echo;
        std::uint32_t Stored;
        Clock::Millis Duration;
        std::size_t Left;
    } cases[] = {
        {0, 0, 50 + 250, 0},  // nothing: the read's whole 20 * 8 + 90 ms
        {2, 2, 50 + 20, 0},
        {8, 8, 50, 0},
        {12, 8, 50, 4},       // the rest stays for the next busy-line check
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Echo);
        Comm::PurgeInput(port);
        line.Adapter.PulseEchoLength = c.Echo;
        Comm::WakeUpEchoLength = 99;
        const Clock::Millis start = line.Now();
        Comm::MeasureWakeUpEcho(port);
        EXPECT_EQ(Comm::WakeUpEchoLength, c.Stored);
        EXPECT_EQ(line.Now() - start, c.Duration);
        EXPECT_EQ(line.Unread(), c.Left);
    }
}

}  // namespace
