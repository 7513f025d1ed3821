// The link over the real POSIX port, on a pseudo-terminal, in real time. Bounds are wide: the
// machine may be busy. Precision is the benchmark's business.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "link/Comm.h"
#include "platform/SerialPort.h"
#include "tests/link/InvalidHandle.h"
#include "sim/KLineFrame.h"
#include "sim/PseudoTerminal.h"
#include "sim/VirtualClock.h"

namespace {

using Comm::TBuffer;
using Steady = std::chrono::steady_clock;

long Elapsed(Steady::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - since).count());
}

std::size_t OpenDescriptors()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Waits until the port has bytes to read (the pseudo-terminal hands them over asynchronously).
bool Readable(int port)
{
    pollfd pfd{port, POLLIN, 0};
    return poll(&pfd, 1, 2000) == 1;
}

class CommPosix : public ::testing::Test {
protected:
    void SetUp() override
    {
        Comm::Initialize();
        Comm::ECUAddress = 0x10;
        Comm::NormalAdapter = true;
        port = Comm::OpenPort(pty.SlaveName());
    }
    void TearDown() override
    {
        if (port != -1)
            SerialPort::Current().Close(port);
    }

    Sim::PseudoTerminal pty;
    int port = -1;
};

TEST(CommPosixOpen, UnknownOrNonTerminalNameFailsAndLeavesNothingOpen)
{
    for (const std::string name : {"ttyZV99", "/dev/null", ""}) {
        SCOPED_TRACE(name);
        const std::size_t before = OpenDescriptors();
        try {
            Comm::OpenPort(name);
            ADD_FAILURE() << "opened";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Невозможно инициализировать порт " + name);
        }
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

TEST_F(CommPosix, SecondOpenOfAnOpenPortIsRefused)
{
    EXPECT_THROW(Comm::OpenPort(pty.SlaveName()), Exception);
    ASSERT_TRUE(SerialPort::Current().Close(port));
    port = Comm::OpenPort(pty.SlaveName());
    EXPECT_NE(port, -1);
}

TEST_F(CommPosix, BaudRateStartsAt10400AndSwitchesBothWays)
{
    EXPECT_EQ(Comm::SetBaudRate(port, 9600), 10400u);
    EXPECT_EQ(Comm::SetBaudRate(port, 10400), 9600u);
    EXPECT_EQ(Comm::SetBaudRate(port, 10400), 10400u);
}

TEST_F(CommPosix, SilentReadByteTimesOutAfterAbout110Milliseconds)
{
    bool timedOut = false;
    const auto start = Steady::now();
    EXPECT_EQ(Comm::ReadByte(port, timedOut), 0);
    const long ms = Elapsed(start);
    EXPECT_TRUE(timedOut);
    EXPECT_GE(ms, 105);
    EXPECT_LE(ms, 600);
}

TEST_F(CommPosix, DrainLineCountsThreeStrayBytes)
{
    pty.Send({0x01, 0x00, 0xFF});
    ASSERT_TRUE(Readable(port));
    EXPECT_EQ(Comm::DrainLine(port), 3);
    EXPECT_EQ(Comm::DrainLine(port), 0);
}

TEST_F(CommPosix, PurgeInputDropsWaitingBytes)
{
    pty.Send({0x55, 0x66});
    ASSERT_TRUE(Readable(port));
    Comm::PurgeInput(port);
    bool timedOut = false;
    Comm::ReadByte(port, timedOut);
    EXPECT_TRUE(timedOut);
}

TEST_F(CommPosix, ControlLinesAndPulseWorkWithoutModemLines)
{
    Sim::ScopedVirtualClock clock;  // the pulse's waits
    EXPECT_NO_THROW(Comm::SetDTR(port, true));
    EXPECT_NO_THROW(Comm::SetRTS(port, true));
    EXPECT_NO_THROW(Comm::SendWakeUpPulse(port));
    Comm::NormalAdapter = false;
    EXPECT_NO_THROW(Comm::SendWakeUpPulse(port));
    EXPECT_EQ((*clock).Now(), 100);
}

TEST_F(CommPosix, EveryOperationFailsWithoutAPort)
{
    Sim::ScopedVirtualClock clock;
    CheckInvalidHandle();
}

TEST_F(CommPosix, ExchangeWithAnEchoingAdapterAndAnEcu)
{
    // The far side: echo every byte, answer each complete frame.
    std::atomic<bool> stop{false};
    std::thread farSide([&] {
        Sim::FrameParser parser;
        while (!stop) {
            pollfd pfd{pty.Master(), POLLIN, 0};
            if (poll(&pfd, 1, 20) != 1)
                continue;
            std::uint8_t b = 0;
            if (read(pty.Master(), &b, 1) != 1)
                return;
            pty.Send({b});
            if (auto frame = parser.Push(b))
                pty.Send(Sim::Answer(frame->Target, {0xC1, 0xEF, 0x8F}));
        }
    });
    Comm::WakeUpPending = false;
    TBuffer buffer{0x81};
    const int result = Comm::Exchange(port, buffer);
    stop = true;
    farSide.join();
    EXPECT_EQ(result, Comm::erOk);
    EXPECT_EQ(buffer, (TBuffer{0xEF, 0x8F}));
}

}  // namespace
