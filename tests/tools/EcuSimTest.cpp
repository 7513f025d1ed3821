// zorvat-ecu-sim in its own process, reached through the real POSIX port and the link, in real
// time. Bounds are wide: the machine may be busy.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "link/Comm.h"
#include "platform/SerialPort.h"
#include "platform/Win1251.h"

// Starts the simulator as a child process and talks to it over the serial port whose name it
// prints, so the spawned program, the port and the link are exercised together. A process object
// owns the child and the reading end of its output pipe, and each test takes the port name from it
// before opening anything. The link keeps its address, adapter kind and echo length in shared Comm
// variables, so the tests set these up before the first exchange.
extern char** environ;

namespace {

using Comm::TBuffer;
using Steady = std::chrono::steady_clock;

long Elapsed(Steady::time_point since)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - since).count());
}

// The simulator as a child process; its first output lines are read until the port name.
class EcuSimProcess {
public:
    explicit EcuSimProcess(const std::vector<std::string>& args)
    {
        // out[0] is the reading end kept here, out[1] the writing end that becomes the child's
        // standard output.
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The strings must outlive argv, which holds bare pointers into them; nothing is added to
        // the list once the pointers are taken.
        std::vector<std::string> all{ZORVAT_ECU_SIM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        // The argument array has to end with a null pointer, since posix_spawn receives no count.
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, ZORVAT_ECU_SIM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its copy of the writing end, otherwise a read would not report end of
        // file after the child exits and a refused start would wait out the whole time limit.
        close(out[1]);
        output_ = out[0];
        if (rc != 0)
            throw std::runtime_error("cannot start the simulator");
        ReadUntilPortName();
    }

    ~EcuSimProcess()
    {
        // Wait sets the process id to -1, so a child already collected by a test is not signalled
        // again; kill with -1 would address every process the user may signal.
        if (pid_ > 0)
            Stop(SIGKILL);
        close(output_);
    }

    const std::string& PortName() const { return portName_; }
    const std::string& Output() const { return text_; }

    // Sends the signal and waits; the exit status, or -1 when the process did not exit normally.
    int Stop(int signal)
    {
        kill(pid_, signal);
        return Wait();
    }

    int Wait()
    {
        int status = 0;
        // Blocks until the child ends and collects it, so no zombie remains.
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Gathers output until a complete PortName line has come. On end of output or after ten
    // seconds it returns with the name still empty, which the tests check through PortName().
    void ReadUntilPortName()
    {
        const auto start = Steady::now();
        while (Elapsed(start) < 10000) {
            pollfd pfd{output_, POLLIN, 0};
            // Polling in slices of 100 ms lets the loop look at its deadline again even while the
            // child prints nothing.
            if (poll(&pfd, 1, 100) != 1)
                continue;
            char buffer[256];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0)
                return;  // the simulator ended
            text_.append(buffer, static_cast<std::size_t>(n));
            const std::size_t at = text_.find("PortName=");
            // A read may end in the middle of the line, so the name counts as complete once its
            // newline is there; until then the loop goes on and appends.
            const std::size_t end = at == std::string::npos ? at : text_.find('\n', at);
            if (end != std::string::npos) {
                // 9 is the length of "PortName=". With "PortName=pts/4\n" at position 0 the
                // newline is at 14, and substr(9, 5) gives "pts/4".
                portName_ = text_.substr(at + 9, end - at - 9);
                return;
            }
        }
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
    std::string portName_;
};

int Connect(int port)
{
    // Exchange takes just the port and the buffer, so the request for a wake-up is passed through
    // this shared flag and must be set before the call.
    Comm::WakeUpPending = true;
    TBuffer b{0x81};
    return Comm::Exchange(port, b);
}

TEST(EcuSim, ConnectsIdentifiesAndOutlivesAReopenedPort)
{
    // The identification range is inclusive: 88 to 95 covers the eight characters of "J5.07.01",
    // 18 to 29 the twelve of "M7 - 05 - 01".
    const struct {
        std::vector<std::string> Args;
        std::uint8_t Address;
        std::uint16_t IdFirst, IdLast;
        const char* SoftwareId;
        long MinIdentificationMs;  // the paced echo and answer cannot take less
        int StopSignal;
    } cases[] = {
        {{"--ecu", "j5", "--config", "07", "--delay", "3"}, 0x10, 88, 95, "J5.07.01", 95, SIGTERM},
        {{"--ecu", "mp70h", "--wakeup-echo-length", "2"}, 0x11, 18, 29, "M7 - 05 - 01", 60, SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.SoftwareId);
        EcuSimProcess sim(c.Args);
        ASSERT_FALSE(sim.PortName().empty()) << sim.Output();
        // Reading stops at the PortName line, so the Device line has to be printed before it or
        // arrive in the same read.
        EXPECT_NE(sim.Output().find("Device=/dev/" + sim.PortName() + "\n"), std::string::npos);

        Comm::Initialize();
        Comm::ECUAddress = c.Address;
        Comm::NormalAdapter = true;
        // Picks the second case, whose simulator echoes the pulse as two bytes; the link must
        // expect the same count. The last argument of the first case is its delay, 3.
        if (c.Args.back() == "2")
            Comm::WakeUpEchoLength = 2;
        int port = Comm::OpenPort(sim.PortName());
        ASSERT_EQ(Connect(port), Comm::erOk);

        TBuffer id{0x1A, 0x80};
        const auto start = Steady::now();
        ASSERT_EQ(Comm::Exchange(port, id), Comm::erOk);
        const long ms = Elapsed(start);
        EXPECT_EQ(Win1251::ToUtf8(Comm::ResponseText(id, c.IdFirst, c.IdLast)), c.SoftwareId);
        EXPECT_GE(ms, c.MinIdentificationMs);
        EXPECT_LE(ms, 3000);

        // The program closes and reopens its port: the simulator is still there.
        ASSERT_TRUE(SerialPort::Current().Close(port));
        port = Comm::OpenPort(sim.PortName());
        ASSERT_EQ(Connect(port), Comm::erOk);
        // The tester-present request carries a parameter byte at address 0x10 and none at 0x11.
        TBuffer present = c.Address == 0x10 ? TBuffer{0x3E, 0x01} : TBuffer{0x3E};
        EXPECT_EQ(Comm::Exchange(port, present), Comm::erOk);
        SerialPort::Current().Close(port);

        // Status 0 means the simulator caught the signal and left in order; death by the signal
        // itself would give -1.
        EXPECT_EQ(sim.Stop(c.StopSignal), 0);
    }
}

TEST(EcuSim, StartsSilentWhenAsked)
{
    EcuSimProcess sim({"--silent"});
    ASSERT_FALSE(sim.PortName().empty()) << sim.Output();
    Comm::Initialize();
    Comm::ECUAddress = 0x10;
    Comm::NormalAdapter = true;
    const int port = Comm::OpenPort(sim.PortName());
    // The port opens as usual and the failure appears in the exchange, so silence is told apart
    // from a simulator that did not start.
    EXPECT_EQ(Connect(port), Comm::erNoResponse);
    SerialPort::Current().Close(port);
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(EcuSim, GivesTheAdapterTestItsEchoAndThePulsesEcho)
{
    // The adapter test's steps: one byte at 9600 baud, back to 10400, then one pulse counted.
    EcuSimProcess sim({"--wakeup-echo-length", "3"});
    ASSERT_FALSE(sim.PortName().empty()) << sim.Output();
    Comm::Initialize();
    Comm::NormalAdapter = true;
    const int port = Comm::OpenPort(sim.PortName());
    // The returned value is the speed before the change, hence 10400 while 9600 is being set.
    EXPECT_EQ(Comm::SetBaudRate(port, 9600), 10400u);
    Comm::WriteByte(port, 0xAA);
    // Starts as true so that the check below proves ReadByte cleared it.
    bool timedOut = true;
    EXPECT_EQ(Comm::ReadByte(port, timedOut), 0xAA);
    EXPECT_FALSE(timedOut);
    Comm::SetBaudRate(port, 10400);
    Clock::Sleep(50);
    // Empties the input first, so that the count rests on the bytes of the pulse alone.
    Comm::PurgeInput(port);
    Comm::MeasureWakeUpEcho(port);
    EXPECT_EQ(Comm::WakeUpEchoLength, 3u);
    SerialPort::Current().Close(port);
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(EcuSim, RefusesWrongOptions)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--ecu", "m7"}, {"--config", "123"}, {"--delay", "-1"},
          {"--wakeup-echo-length", "9"}, {"extra"}}) {
        SCOPED_TRACE(args[0]);
        EcuSimProcess sim(args);
        EXPECT_TRUE(sim.PortName().empty());
        // Wait rather than Stop: the simulator must end by itself, with status 2, and a signal
        // could hide that it was still running.
        EXPECT_EQ(sim.Wait(), 2);
    }
}

}  // namespace
