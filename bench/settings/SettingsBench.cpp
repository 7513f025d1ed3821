// The settings store on files of 1,000 to 100,000 values: reading the text, writing it, and the
// program's whole round (open the key, hold the writes, flush) on a real file. Each reports items
// (values) per second and fits the time to the number of values: the time per value must stay
// flat as the file grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Registry.h"

namespace {

// Half the values in the program's own key, the rest in keys of ten, in every stored form; every
// tenth binary value goes on over two lines. The first value is the counter that tells the
// iterations' files apart.
std::string SettingsText(long values, unsigned counter)
{
    char line[96];
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n";
    std::snprintf(line, sizeof line, "\"Counter\"=dword:%08x\n", counter);
    text += line;
    for (long i = 1; i < values; ++i) {
        if (i >= values / 2 && i % 10 == 0) {
            std::snprintf(line, sizeof line, "\n[HKEY_CURRENT_USER\\SOFTWARE\\Other\\Key%ld]\n", i / 10);
            text += line;
        }
        switch (i % 3) {
        case 0:
            std::snprintf(line, sizeof line, "\"Value%ld\"=dword:%08lx\n", i, i);
            break;
        case 1:
            std::snprintf(line, sizeof line, "\"Value%ld\"=\"text %ld\"\n", i, i);
            break;
        default:
            std::snprintf(line, sizeof line,
                          i % 10 == 2 ? "\"Value%ld\"=hex:01,02,\\\n  03,04\n" : "\"Value%ld\"=hex:01,02,03,04\n", i);
            break;
        }
        text += line;
    }
    return text + "\n";
}

void Values(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

void BM_Parse(benchmark::State& state)
{
    const std::string text = SettingsText(state.range(0), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Registry::Parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Parse)->Apply(Values);

void BM_Format(benchmark::State& state)
{
    const auto keys = Registry::Parse(SettingsText(state.range(0), 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Registry::Format(keys));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Format)->Apply(Values);

// A folder of its own as XDG_CONFIG_HOME, removed at the end.
const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        char name[] = "/tmp/zorvat-settings-bench-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        setenv("XDG_CONFIG_HOME", name, 1);
        std::filesystem::create_directories(std::filesystem::path(name) / "Marovell");
        return std::filesystem::path(name);
    }();
    return folder;
}

void WriteSettings(const std::string& text)
{
    std::ofstream(TRegistry::FileName(), std::ios::binary | std::ios::trunc) << text;
}

// What the close of the program does.
void Save(TRegistry& reg)
{
    reg.HoldWrites();
    const char* names[] = {"WindowState",   "WindowTop", "WindowLeft", "WindowHeight", "WindowWidth",
                           "WakeUpEchoLength", "InquireInterval", "ECUType", "CONorm", "NormalAdapter",
                           "RTS",           "DTR",       "AutoConnect", "ShowWaitBox"};
    int n = 0;
    for (const char* name : names)
        reg.WriteInteger(name, ++n);
    reg.WriteString("PortName", "COM3");
    reg.Flush();
}

// The file changes before each round.
void BM_OpenHoldFlush(benchmark::State& state)
{
    Folder();
    unsigned counter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriteSettings(SettingsText(state.range(0), ++counter));
        state.ResumeTiming();
        TRegistry reg;
        if (!reg.OpenKey("\\SOFTWARE\\Marovell", true))
            state.SkipWithError("the key did not open");
        Save(reg);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenHoldFlush)->Apply(Values);

// The program's second open of a run: the file is as its last save left it.
void BM_OpenUnchanged(benchmark::State& state)
{
    Folder();
    WriteSettings(SettingsText(state.range(0), 0));
    {
        TRegistry reg;
        reg.OpenKey("\\SOFTWARE\\Marovell", true);
        Save(reg);
    }
    for (auto _ : state) {
        TRegistry reg;
        if (!reg.OpenKey("\\SOFTWARE\\Marovell", true))
            state.SkipWithError("the key did not open");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenUnchanged)->Apply(Values);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!Folder().empty())
        std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
