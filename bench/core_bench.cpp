// List files, number texts and amounts, each beside a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/number_text.h"
#include "measures/measure_list.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/profitrate-bench-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

MeasureList SmallList()
{
    MeasureList list;
    for (int n = 1; n <= 18; ++n)
        list.Append("Ma\xDFnahme Nummer " + std::to_string(n));
    for (int n = 1; n <= 18; ++n)
        list.Append("Ein Kommentar, der erkl\xE4rt, was die Ma\xDFnahme mit m, c und v macht.");
    for (int i = 0; i < 54; ++i)
        list.Append(std::to_string(i % 5 - 2));
    return list;
}

// About 100 MB of list lines of mixed length.
const std::string& BigFile()
{
    static const std::string path = [] {
        const std::string file = (Folder() / "big.txt").string();
        std::ofstream out(file, std::ios::binary);
        const std::string line = SmallList().Line(20);
        std::size_t written = 0;
        for (int i = 0; written < 100'000'000; ++i) {
            const std::size_t length = std::min(line.size(), std::size_t(i % 61) + 10);
            out.write(line.data(), std::streamsize(length));
            out.write("\r\n", 2);
            written += length + 2;
        }
        return file;
    }();
    return path;
}

void Shell(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(command.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(BigFile())));
}

void BM_ReadList90(benchmark::State& state)
{
    const std::string file = (Folder() / "small.txt").string();
    WriteListFile(SmallList(), file);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadListFile(file));
}
BENCHMARK(BM_ReadList90);

void BM_WriteList90(benchmark::State& state)
{
    const std::string file = (Folder() / "small-out.txt").string();
    const MeasureList list = SmallList();
    for (auto _ : state)
        WriteListFile(list, file);
}
BENCHMARK(BM_WriteList90);

void BM_ReadList100MB(benchmark::State& state)
{
    const std::string& file = BigFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadListFile(file));
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(file)));
}
BENCHMARK(BM_ReadList100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Baseline_WcL100MB(benchmark::State& state)
{
    Shell(state, "wc -l " + BigFile() + " > /dev/null");
}
BENCHMARK(BM_Baseline_WcL100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WriteList100MB(benchmark::State& state)
{
    const MeasureList list = ReadListFile(BigFile());
    const std::string file = (Folder() / "big-out.txt").string();
    for (auto _ : state)
        WriteListFile(list, file);
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(BigFile())));
}
BENCHMARK(BM_WriteList100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Baseline_Cp100MB(benchmark::State& state)
{
    // cp with a flush to disk, as the list file is flushed before it replaces the old one.
    Shell(state, "cp " + BigFile() + " " + (Folder() / "big-cp.txt").string() + " && sync " +
                     (Folder() / "big-cp.txt").string());
}
BENCHMARK(BM_Baseline_Cp100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

const float Values[] = {35.294117f, 0.125f, -0.006f, 123.456f, 9999.5f, 2.0f, -20000.0f, 0.995f};

void BM_FormatNumber(benchmark::State& state)
{
    for (auto _ : state) {
        for (float x : Values)
            benchmark::DoNotOptimize(FormatNumber(x, ','));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(Values)));
}
BENCHMARK(BM_FormatNumber);

void BM_Baseline_Snprintf2f(benchmark::State& state)
{
    char text[64];
    for (auto _ : state) {
        for (float x : Values) {
            std::snprintf(text, sizeof text, "%.2f", double(x));
            benchmark::DoNotOptimize(std::string(text));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(Values)));
}
BENCHMARK(BM_Baseline_Snprintf2f);

const std::string Amounts[] = {"1", "-2", " 1,5 ", "+0,25", "3e1", "-7", "0", "12,75"};

void BM_ParseAmount(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& text : Amounts)
            benchmark::DoNotOptimize(ParseAmount(text, ','));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(Amounts)));
}
BENCHMARK(BM_ParseAmount);

void BM_Baseline_Strtof(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& text : Amounts)
            benchmark::DoNotOptimize(std::strtof(text.c_str(), nullptr));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(Amounts)));
}
BENCHMARK(BM_Baseline_Strtof);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
