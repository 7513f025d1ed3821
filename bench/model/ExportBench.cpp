// Export of a full recording (65,500 lines of the 69-record table) against a plain snprintf +
// fwrite loop that writes the same numbers with the same patterns. Prints the ratio of the two
// and the peak memory of the process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/Clock.h"
#include "platform/NumberFormat.h"

namespace {

constexpr int LineCount = 65500;

// Simulated time: each reading moves it on by 200 ms, so the first Now() gives 200 and the second
// 400, and Sleep advances it without waiting.
class StepClock final : public Clock::Source {
public:
    Clock::Millis Now() override { return now += 200; }
    void Sleep(Clock::Millis ms) override { now += ms; }
    Clock::Millis now = 0;
};

std::filesystem::path Folder()
{
    // The static initializer runs once, so both benchmarks and the cleanup in main get the same
    // folder.
    static const std::filesystem::path folder = [] {
        char name[] = "/tmp/zorvat-bench-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        return std::filesystem::path(name);
    }();
    return folder;
}

// A recording of 65,500 polls of table B with varied answers.
void Record()
{
    // Both benchmarks call this, and the library may enter a benchmark function several times
    // while it settles the iteration count; the guard keeps a single recording for them all.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Static because SetSource is given its address, which must stay valid after this function
    // returns.
    static StepClock clock;
    Clock::SetSource(&clock);
    Comm::Initialize();
    EngineParam::Initialize();
    // Address and norm are set before the tables are built: decoding under an address other than
    // the one the tables were built for marks the records unavailable.
    Comm::ECUAddress = 0x11;
    EngineParam::CONorm = EngineParam::cnNone;
    EngineParam::BuildParameterTables();
    EngineParam::DataLines.assign(100, {});
    // The fixed seed makes every run record the same answers, so results can be compared between
    // runs.
    std::mt19937 random(12345);
    Comm::TBuffer answer(88);
    int count = 0;
    for (int i = 0; i < LineCount; ++i) {
        for (auto& byte : answer)
            byte = static_cast<std::uint8_t>(random());
        EngineParam::DecodeParameters(answer);
        EngineParam::RecordDataLine(count, 0);
    }
}

void BM_SaveDataLines(benchmark::State& state)
{
    Record();
    const std::string file = Folder() / "export.txt";
    for (auto _ : state)
        EngineParam::SaveDataLines(file);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_PlainSnprintfFwrite(benchmark::State& state)
{
    Record();
    const std::string file = Folder() / "plain.txt";
    const auto& params = EngineParam::Params;
    // Parsed once, outside the timed loop, in the order of params, so that patterns[i] belongs to
    // line[i].
    std::vector<NumberFormat::TPattern> patterns;
    for (const auto& record : params)
        patterns.push_back(NumberFormat::ParsePattern(record.Format));
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        for (const auto& record : params) {
            std::fputs(record.Name.c_str(), f);
            std::fputc('\t', f);
        }
        std::fputs("Time, ms\r\n", f);
        char text[64];
        for (const auto& line : EngineParam::DataLines) {
            if (line.empty())
                continue;
            for (std::size_t i = 0; i < params.size(); ++i) {
                const auto& p = patterns[i];
                // The zero-padded width counts the decimal point only when there are decimals:
                // IntDigits 2 and Decimals 1 give width 4, so 3.14 becomes "03.1"; with Decimals 0
                // the width is 2 and it becomes "03".
                int n = p.General ? std::snprintf(text, sizeof text, "%.15g", line[i])
                                  : std::snprintf(text, sizeof text, "%0*.*f", p.IntDigits + (p.Decimals ? p.Decimals + 1 : 0),
                                                  p.Decimals, line[i]);
                std::fwrite(text, 1, static_cast<std::size_t>(n), f);
                std::fwrite("\t", 1, 1, f);
            }
            // The time is the line's last element, after the parameter values, and is written as a
            // whole number.
            int n = std::snprintf(text, sizeof text, "%lld\r\n", static_cast<long long>(line.back()));
            std::fwrite(text, 1, static_cast<std::size_t>(n), f);
        }
        std::fclose(f);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

BENCHMARK(BM_SaveDataLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainSnprintfFwrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps each benchmark's time per iteration under its bare function name, without the suffix
    // that MinTime adds to the displayed name, then lets the console reporter print as usual.
    // Aggregate rows are passed over.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto exportTime = reporter.times.find("BM_SaveDataLines");
    auto plainTime = reporter.times.find("BM_PlainSnprintfFwrite");
    // A command-line filter can leave out either benchmark; the ratio is then not printed. Both
    // are registered in milliseconds, so the units cancel: 300 against 200 gives 1.50.
    if (exportTime != reporter.times.end() && plainTime != reporter.times.end())
        std::printf("export / plain loop: %.2f (target at most 1.5)\n", exportTime->second / plainTime->second);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so 204800 prints as 200.0. The peak covers the whole
    // process, the recording included.
    std::printf("peak memory: %.1f MB (target under 200 MB)\n", usage.ru_maxrss / 1024.0);
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
