// How far the POSIX port's read time-outs land from their nominal values, on a pseudo-terminal.
// Each iteration is one read; its real duration is the iteration time. Counters:
//   median_dev_ms, worst_dev_ms  deviation of the read's end from its nominal end
//   cpu_us_per_read              CPU time the reading thread spent per read (busy waiting shows)
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/SerialPort.h"
#include "sim/PseudoTerminal.h"

namespace {

using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ThreadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

struct Port {
    Sim::PseudoTerminal pty;
    SerialPort::Backend& backend = SerialPort::PosixBackend();
    int handle = -1;

    Port()
    {
        handle = backend.Open(pty.SlaveName());
        backend.SetTimeouts(handle, {20, 20, 90, 20, 90});  // the link's time-outs
    }
    ~Port() { backend.Close(handle); }
};

void Report(benchmark::State& state, std::vector<double> deviations, double cpuUs)
{
    if (deviations.empty())
        return;
    std::sort(deviations.begin(), deviations.end());
    const double median = deviations[deviations.size() / 2];
    double worst = 0;
    for (const double d : deviations)
        worst = std::max(worst, std::fabs(d));
    state.counters["median_dev_ms"] = median;
    state.counters["worst_dev_ms"] = worst;
    state.counters["cpu_us_per_read"] = cpuUs / static_cast<double>(deviations.size());
}

// A one-byte read on a silent line: nominal 20 * 1 + 90 = 110 ms.
void SilentOneByteRead(benchmark::State& state)
{
    Port port;
    std::vector<double> deviations;
    double cpu = 0;
    for (auto _ : state) {
        std::uint8_t b = 0;
        std::size_t got = 0;
        const double cpu0 = ThreadCpuUs();
        const auto t0 = Steady::now();
        port.backend.Read(port.handle, &b, 1, got);
        const auto t1 = Steady::now();
        cpu += ThreadCpuUs() - cpu0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        deviations.push_back(Ms(t1 - t0) - 110.0);
    }
    Report(state, deviations, cpu);
}

// A two-byte read whose second byte comes 30 ms after the first: the interval time-out ends the
// read 20 ms after the first byte.
void IntervalAfterFirstByte(benchmark::State& state)
{
    Port port;
    std::vector<double> deviations;
    double cpu = 0;
    for (auto _ : state) {
        Steady::time_point firstSent;
        std::thread sender([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            port.pty.Send({0x01});
            firstSent = Steady::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            port.pty.Send({0x02});
        });
        std::uint8_t b[2] = {};
        std::size_t got = 0;
        const double cpu0 = ThreadCpuUs();
        port.backend.Read(port.handle, b, 2, got);
        const auto t1 = Steady::now();
        cpu += ThreadCpuUs() - cpu0;
        sender.join();
        state.SetIterationTime(std::chrono::duration<double>(t1 - firstSent).count());
        deviations.push_back(Ms(t1 - firstSent) - 20.0);
        if (got != 1)
            state.SkipWithError("the read did not end on the interval time-out");
        port.backend.PurgeInput(port.handle);
    }
    Report(state, deviations, cpu);
}

}  // namespace

BENCHMARK(SilentOneByteRead)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(IntervalAfterFirstByte)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
