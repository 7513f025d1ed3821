// The POSIX backend on a pseudo-terminal, in real time with wide bounds.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/SerialPort.h"
#include "sim/PseudoTerminal.h"

namespace {

using SerialPort::TTimeouts;
using Steady = std::chrono::steady_clock;

// Whole milliseconds, rounded down: 69.9 ms reads as 69. The steady clock keeps the measurements
// free of wall clock changes.
long Elapsed(Steady::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - since).count());
}

TEST(SerialPortDevicePath, NamesMapToDevices)
{
    // The number after COM counts from one and the tty from zero, so COM12 gives ttyS11. COM0 has
    // no such counterpart and, like COMx1 and lower-case com1, just gets /dev/ put in front. A
    // name that is already a full path stays as it is.
    const struct {
        const char* Name;
        const char* Path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"}, {"COM4", "/dev/ttyS3"}, {"COM12", "/dev/ttyS11"},
        {"ttyUSB0", "/dev/ttyUSB0"}, {"ttyACM0", "/dev/ttyACM0"}, {"pts/3", "/dev/pts/3"},
        {"/dev/pts/7", "/dev/pts/7"}, {"COM0", "/dev/COM0"}, {"COM", "/dev/COM"},
        {"COMx1", "/dev/COMx1"}, {"com1", "/dev/com1"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialPort::DevicePath(c.Name), c.Path) << c.Name;
}

class PosixPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = port.Open(pty.SlaveName());
        ASSERT_NE(handle, -1);
        // A read may last 20 ms per requested byte plus 90 ms, and ends early once 20 ms pass
        // after a byte. The expected times in the tests below come from these numbers.
        ASSERT_TRUE(port.SetTimeouts(handle, {20, 20, 90, 20, 90}));
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp fails, so the handle may still be -1 here.
        if (handle != -1)
            port.Close(handle);
    }

    // Sends bytes from another thread, each after its own delay.
    std::thread SendLater(std::vector<std::pair<int, std::uint8_t>> plan)
    {
        // The plan is copied into the thread, but pty is reached through this, so the fixture has
        // to outlive the thread. Delays add up: {50, 60} sends at about 50 and 110 ms.
        return std::thread([this, plan] {
            for (const auto& [delay, value] : plan) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                pty.Send({value});
            }
        });
    }

    Sim::PseudoTerminal pty;
    SerialPort::Backend& port = SerialPort::PosixBackend();
    int handle = -1;
};

TEST_F(PosixPort, OpensInRawModeAndPassesEveryByteUnchanged)
{
    SerialPort::TState state;
    ASSERT_TRUE(port.GetState(handle, state));
    // Only the rate changes; the other fields keep what GetState reported. The second GetState
    // then shows what the port really took.
    state.BaudRate = 10400;
    ASSERT_TRUE(port.SetState(handle, state));
    ASSERT_TRUE(port.GetState(handle, state));
    EXPECT_EQ(state.BaudRate, 10400u);
    EXPECT_EQ(state.ByteSize, 8);
    EXPECT_EQ(state.Parity, 0);
    EXPECT_EQ(state.StopBits, 0);

    // Values a terminal in its usual line mode may translate or act on: line ends, interrupt
    // (0x03), flow control (0x11 and 0x13) and erase (0x7F).
    const std::vector<std::uint8_t> bytes{0x00, '\n', '\r', 0x03, 0x11, 0x13, 0x7F, 0xFF};
    std::size_t written = 0;
    ASSERT_TRUE(port.Write(handle, bytes.data(), bytes.size(), written));
    EXPECT_EQ(written, bytes.size());
    EXPECT_EQ(pty.Receive(200), bytes);

    pty.Send(bytes);
    std::uint8_t in[8] = {};
    std::size_t got = 0;
    ASSERT_TRUE(port.Read(handle, in, sizeof in, got));
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + got), bytes);
}

TEST_F(PosixPort, IntervalTimeOutEndsAReadTwentyMillisecondsAfterAByte)
{
    std::thread sender = SendLater({{50, 0x01}, {60, 0x02}});  // second byte 60 ms later
    std::uint8_t in[2] = {};
    std::size_t got = 0;
    const auto start = Steady::now();
    // 20 * 2 + 90 = 130 ms in all: the first byte comes at 50, the interval ends the read at 70.
    ASSERT_TRUE(port.Read(handle, in, 2, got));
    const long ms = Elapsed(start);
    sender.join();
    // The second byte is due at 110 ms, inside the 130 ms total, so a read that ignored the
    // interval would return two bytes.
    EXPECT_EQ(got, 1u);
    EXPECT_GE(ms, 65);
    EXPECT_LT(ms, 110 + 300);
}

TEST_F(PosixPort, CloselySpacedBytesAllArriveInOneRead)
{
    // Sent at about 0, 5 and 10 ms: each gap is well below the 20 ms interval.
    std::thread sender = SendLater({{0, 1}, {5, 2}, {5, 3}});
    std::uint8_t in[3] = {};
    std::size_t got = 0;
    ASSERT_TRUE(port.Read(handle, in, 3, got));
    sender.join();
    EXPECT_EQ(got, 3u);
}

TEST_F(PosixPort, TotalTimeOutGrowsWithTheCount)
{
    std::uint8_t in[5] = {};
    std::size_t got = 0;
    const auto start = Steady::now();
    ASSERT_TRUE(port.Read(handle, in, 5, got));  // 20 * 5 + 90
    const long ms = Elapsed(start);
    // With no byte received the interval never starts, so the full 190 ms pass. Running out of
    // time still counts as a successful read, with a count of zero.
    EXPECT_EQ(got, 0u);
    EXPECT_GE(ms, 185);
    EXPECT_LT(ms, 190 + 400);
}

TEST_F(PosixPort, NoWaitIntervalReturnsAtOnce)
{
    // The largest interval with zero totals means take what is there and don't wait. Under the
    // fixture's values this read would last 20 * 4 + 90 = 170 ms, well over the bound.
    ASSERT_TRUE(port.SetTimeouts(handle, {0xFFFFFFFF, 0, 0, 0, 0}));
    std::uint8_t in[4] = {};
    std::size_t got = 0;
    const auto start = Steady::now();
    ASSERT_TRUE(port.Read(handle, in, 4, got));
    EXPECT_EQ(got, 0u);
    EXPECT_LT(Elapsed(start), 50);
}

TEST_F(PosixPort, ExclusiveUntilClosed)
{
    EXPECT_EQ(port.Open(pty.SlaveName()), -1);
    ASSERT_TRUE(port.Close(handle));
    EXPECT_FALSE(port.Close(handle));
    // Stored in the fixture's handle so that TearDown closes the new port.
    handle = port.Open(pty.SlaveName());
    EXPECT_NE(handle, -1);
}

// A pseudo-terminal has no modem lines to switch, yet the calls must report success.
TEST_F(PosixPort, LinesAndBreakOnAPseudoTerminalAreTakenAsDone)
{
    EXPECT_TRUE(port.SetLine(handle, SerialPort::TLine::DTR, true));
    EXPECT_TRUE(port.SetLine(handle, SerialPort::TLine::RTS, false));
    EXPECT_TRUE(port.SetBreak(handle, true));
    EXPECT_TRUE(port.SetBreak(handle, false));
}

TEST_F(PosixPort, HandlesNotOpenedHereAreRefused)
{
    // Standard input is a descriptor, but not one of our ports.
    for (const int h : {-1, 0, handle + 1000}) {
        SCOPED_TRACE(h);
        SerialPort::TState state;
        TTimeouts timeouts;
        std::uint8_t b = 0;
        std::size_t n = 0;
        EXPECT_FALSE(port.GetState(h, state));
        EXPECT_FALSE(port.SetState(h, state));
        EXPECT_FALSE(port.GetTimeouts(h, timeouts));
        EXPECT_FALSE(port.SetTimeouts(h, timeouts));
        EXPECT_FALSE(port.PurgeInput(h));
        EXPECT_FALSE(port.SetLine(h, SerialPort::TLine::DTR, true));
        EXPECT_FALSE(port.SetBreak(h, true));
        EXPECT_FALSE(port.Read(h, &b, 1, n));
        EXPECT_FALSE(port.Write(h, &b, 1, n));
        EXPECT_FALSE(port.Close(h));
    }
}

TEST(PosixPortHangUp, ReadFailsOnceTheFarSideIsGone)
{
    // Declared outside the block because the handle must outlive the pseudo-terminal, whose
    // destruction at the closing brace is the hang-up under test. The fixture would keep its pty
    // alive too long for this.
    int handle = -1;
    {
        Sim::PseudoTerminal pty;
        handle = SerialPort::PosixBackend().Open(pty.SlaveName());
        ASSERT_NE(handle, -1);
        ASSERT_TRUE(SerialPort::PosixBackend().SetTimeouts(handle, {20, 20, 90, 20, 90}));
    }
    std::uint8_t b = 0;
    std::size_t got = 0;
    const auto start = Steady::now();
    EXPECT_FALSE(SerialPort::PosixBackend().Read(handle, &b, 1, got));
    // A plain time-out would take 20 * 1 + 90 = 110 ms and return true, so failing sooner shows
    // that the hang-up itself ended the read.
    EXPECT_LT(Elapsed(start), 100);
    SerialPort::PosixBackend().Close(handle);
}

}  // namespace
