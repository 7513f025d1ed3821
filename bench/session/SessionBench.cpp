// The program's own poll loop (main window, timer, idle handler, TesterPresent through the
// request gateway) against zorvat-ecu-sim on a pseudo-terminal, in real time, for a fixed time.
// The time is ZORVAT_BENCH_SECONDS (default 30 at 0x10, a third of it at 0x11).
//
// PollAt10 (interval 300 ms): gap from the end of one exchange (its last read) to the start of
// the next (its purge of the input):
//   gap_min_ms, gap_median_ms, gap_p99_ms, gap_max_ms   target: min >= 300, median within 5 of 300
// PollAt11 (interval 1 ms):
//   exchanges_per_s, wire_limit_per_s, of_wire_limit   the wire limit is the request and answer
//                                                      frames at 10400 baud plus the simulator's
//                                                      answer delay; target: at least 0.9
// Both:
//   cpu_ms_per_min, cpu_percent   the program's CPU time (user + system) per minute of polling;
//                                 target: under 1 % of one core
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Zorvat.h"
#include "link/Comm.h"
#include "platform/SerialPort.h"
#include "sim/KLineFrame.h"
#include "ui/Main.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr int AnswerDelayMs = 5;

double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(ru.ru_utime) + seconds(ru.ru_stime);
}

double Ms(Steady::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

// The real port, with the moments at which exchanges begin and reads end.
class TimedPort final : public SerialPort::Backend {
public:
    struct TEvent {
        bool Purge;  // else a read
        double At;   // ms
    };
    std::vector<TEvent> Events;

    int Open(const std::string& name) override { return real_.Open(name); }
    bool Close(int handle) override { return real_.Close(handle); }
    bool GetState(int handle, SerialPort::TState& state) override { return real_.GetState(handle, state); }
    bool SetState(int handle, const SerialPort::TState& state) override { return real_.SetState(handle, state); }
    bool GetTimeouts(int handle, SerialPort::TTimeouts& t) override { return real_.GetTimeouts(handle, t); }
    bool SetTimeouts(int handle, const SerialPort::TTimeouts& t) override { return real_.SetTimeouts(handle, t); }
    bool PurgeInput(int handle) override
    {
        Events.push_back({true, Ms(Steady::now())});
        return real_.PurgeInput(handle);
    }
    bool SetLine(int handle, SerialPort::TLine line, bool on) override { return real_.SetLine(handle, line, on); }
    bool SetBreak(int handle, bool on) override { return real_.SetBreak(handle, on); }
    bool Read(int handle, std::uint8_t* data, std::size_t count, std::size_t& got) override
    {
        const bool ok = real_.Read(handle, data, count, got);
        Events.push_back({false, Ms(Steady::now())});
        return ok;
    }
    bool Write(int handle, const std::uint8_t* data, std::size_t count, std::size_t& written) override
    {
        return real_.Write(handle, data, count, written);
    }

private:
    SerialPort::Backend& real_ = SerialPort::PosixBackend();
};

// zorvat-ecu-sim as a child process, until destroyed.
class Simulator {
public:
    explicit Simulator(std::vector<std::string> args)
    {
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv{const_cast<char*>(ZORVAT_ECU_SIM)};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(ZORVAT_ECU_SIM, argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        char line[512];
        while (in && std::fgets(line, sizeof line, in)) {
            std::string text(line);
            if (text.rfind("PortName=", 0) == 0)
                Port = text.substr(9, text.find_last_not_of("\r\n") - 8);
            if (text.rfind("WakeUpEchoLength=", 0) == 0)
                EchoLength = std::stoi(text.substr(17));
            if (text.rfind("ECU=", 0) == 0)
                break;
        }
        if (in)
            std::fclose(in);
        if (Port.empty())
            throw std::runtime_error("the simulator gave no port");
    }
    ~Simulator()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::string Port;
    int EchoLength = 1;

private:
    pid_t pid_ = -1;
};

struct TRun {
    std::vector<TimedPort::TEvent> Events;
    double Seconds = 0;
    double Cpu = 0;
    bool Connected = false;
};

void RunLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Starts the program with these settings on the simulator's port, presses F2, waits for the
// session, then polls for Seconds.
TRun Poll(const std::string& ecu, int ecuType, int interval, double seconds)
{
    Simulator sim({"--ecu", ecu, "--delay", std::to_string(AnswerDelayMs)});
    char tmpl[] = "/tmp/zorvat-bench-XXXXXX";
    const fs::path home = mkdtemp(tmpl);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    fs::create_directories(home / "Marovell");
    {
        std::ofstream reg(home / "Marovell" / "user.reg");
        char echo[16], type[16], every[16];
        std::snprintf(echo, sizeof echo, "%08x", sim.EchoLength);
        std::snprintf(type, sizeof type, "%08x", ecuType);
        std::snprintf(every, sizeof every, "%08x", interval);
        reg << "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n"
            << "\"PortName\"=\"" << sim.Port << "\"\n"
            << "\"AutoConnect\"=dword:00000000\n"
            << "\"ShowWaitBox\"=dword:00000000\n"
            << "\"WakeUpEchoLength\"=dword:" << echo << "\n"
            << "\"ECUType\"=dword:" << type << "\n"
            << "\"CONorm\"=dword:00000002\n"
            << "\"InquireInterval\"=dword:" << every << "\n";
    }

    TimedPort port;
    SerialPort::SetBackend(&port);
    Zorvat::InitializeApplication();
    Zorvat::CreateForms();
    Zorvat::BindWaitBox();
    Main::TMainForm* form = Main::MainForm;
    form->show();
    form->Connection->Execute();
    for (int i = 0; i < 100 && !(form->FConnected && form->FNextAction == form->TesterPresent); ++i)
        RunLoop(50);
    RunLoop(500);

    TRun run;
    port.Events.clear();
    const double cpu = CpuSeconds();
    const auto start = Steady::now();
    RunLoop(static_cast<int>(seconds * 1000));
    run.Cpu = CpuSeconds() - cpu;
    run.Seconds = std::chrono::duration<double>(Steady::now() - start).count();
    run.Events = port.Events;
    run.Connected = form->FConnected && form->FNextAction == form->TesterPresent;

    Zorvat::DestroyForms();
    SerialPort::SetBackend(nullptr);
    fs::remove_all(home);
    return run;
}

double Seconds(double byDefault)
{
    const char* text = std::getenv("ZORVAT_BENCH_SECONDS");
    return text ? std::atof(text) : byDefault;
}

void ReportCpu(benchmark::State& state, const TRun& run)
{
    state.counters["cpu_ms_per_min"] = run.Cpu / run.Seconds * 60000.0;
    state.counters["cpu_percent"] = run.Cpu / run.Seconds * 100.0;
}

int Exchanges(const TRun& run)
{
    return static_cast<int>(std::count_if(run.Events.begin(), run.Events.end(), [](const auto& e) { return e.Purge; }));
}

// From the end of each exchange (its last read) to the start of the next, and the length of
// each exchange (its start to its last read), in ms.
struct TTimes {
    std::vector<double> Gaps;
    std::vector<double> Lengths;
};

TTimes Times(const TRun& run)
{
    TTimes times;
    double start = -1, lastRead = -1;
    for (const auto& e : run.Events) {
        if (!e.Purge) {
            lastRead = e.At;
            continue;
        }
        if (start >= 0 && lastRead > start) {
            times.Lengths.push_back(lastRead - start);
            times.Gaps.push_back(e.At - lastRead);
        }
        start = e.At;
    }
    std::sort(times.Gaps.begin(), times.Gaps.end());
    std::sort(times.Lengths.begin(), times.Lengths.end());
    return times;
}

double Median(const std::vector<double>& sorted) { return sorted.empty() ? 0 : sorted[sorted.size() / 2]; }

void PollAt10(benchmark::State& state)
{
    for (auto _ : state) {
        const TRun run = Poll("m154", Main::etBoschM154, 300, Seconds(30));
        if (!run.Connected) {
            state.SkipWithError("the session did not stand");
            return;
        }
        state.SetIterationTime(run.Seconds);
        const TTimes t = Times(run);
        if (t.Gaps.empty()) {
            state.SkipWithError("no exchanges");
            return;
        }
        state.counters["exchanges"] = static_cast<double>(Exchanges(run));
        state.counters["gap_min_ms"] = t.Gaps.front();
        state.counters["gap_median_ms"] = Median(t.Gaps);
        state.counters["gap_p99_ms"] = t.Gaps[std::min(t.Gaps.size() - 1, t.Gaps.size() * 99 / 100)];
        state.counters["gap_max_ms"] = t.Gaps.back();
        ReportCpu(state, run);
    }
}

void PollAt11(benchmark::State& state)
{
    for (auto _ : state) {
        const TRun run = Poll("mp70h", Main::etBoschMP7, 1, Seconds(30) / 3);
        if (!run.Connected) {
            state.SkipWithError("the session did not stand");
            return;
        }
        state.SetIterationTime(run.Seconds);
        // TesterPresent at 0x11 and its answer, ten bits a byte, plus the answer's delay.
        const std::size_t bytes = Sim::Frame(0x11, Sim::TesterAddress, {0x3E}).size()
                                  + Sim::Answer(0x11, {0x7E}).size();
        const double exchangeMs = static_cast<double>(bytes) * 10.0 * 1000.0 / 10400.0 + AnswerDelayMs;
        const double rate = Exchanges(run) / run.Seconds;
        const TTimes t = Times(run);
        state.counters["exchanges_per_s"] = rate;
        state.counters["wire_limit_per_s"] = 1000.0 / exchangeMs;
        state.counters["of_wire_limit"] = rate * exchangeMs / 1000.0;
        state.counters["exchange_median_ms"] = Median(t.Lengths);
        state.counters["gap_median_ms"] = Median(t.Gaps);
        ReportCpu(state, run);
    }
}

BENCHMARK(PollAt10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(PollAt11)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
