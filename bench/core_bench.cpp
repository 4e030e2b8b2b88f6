// List files, number texts and amounts, each beside a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "analysis/analysis.h"
#include "core/number_text.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"

namespace {

// Made on the first call and then kept: the static is initialised once, so the benchmarks share
// one folder whichever of them a filter selects. main deletes it after the run; the path returned
// from then on names a folder that is gone.
const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/profitrate-bench-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

// 18 names, 18 comments and 54 numbers, in that order, make the 90 entries the benchmark names
// refer to. The umlauts are single bytes, not UTF-8; a hex escape runs on over following hex
// digits, so a letter from a to f directly after one would change the byte.
MeasureList SmallList()
{
    MeasureList list;
    for (int n = 1; n <= 18; ++n)
        list.Append("Ma\xDFnahme Nummer " + std::to_string(n));
    for (int n = 1; n <= 18; ++n)
        list.Append("Ein Kommentar, der erkl\xE4rt, was die Ma\xDFnahme mit m, c und v macht.");
    // Cycles through -2 to 2: i = 0 gives -2, i = 4 gives 2, i = 5 starts again at -2.
    for (int i = 0; i < 54; ++i)
        list.Append(std::to_string(i % 5 - 2));
    return list;
}

void BM_ReadList90(benchmark::State& state)
{
    const std::string file = (Folder() / "small.txt").string();
    WriteListFile(SmallList(), file);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadListFile(file));
}
BENCHMARK(BM_ReadList90)->Unit(benchmark::kMicrosecond);

// What the system alone takes for the same file: open, one read, close.
void BM_Baseline_OpenReadClose90(benchmark::State& state)
{
    const std::string file = (Folder() / "small-raw.txt").string();
    WriteListFile(SmallList(), file);
    // The list's text comes to about 2 KB, so a single read takes it whole.
    char buffer[8192];
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
        ::close(fd);
    }
}
BENCHMARK(BM_Baseline_OpenReadClose90)->Unit(benchmark::kMicrosecond);

void BM_WriteList90(benchmark::State& state)
{
    const std::string file = (Folder() / "small-out.txt").string();
    const MeasureList list = SmallList();
    for (auto _ : state)
        WriteListFile(list, file);
}
BENCHMARK(BM_WriteList90)->Unit(benchmark::kMicrosecond);

// A list file one byte over the limit, sparse: refused before a byte is read.
void BM_RefuseListOverLimit(benchmark::State& state)
{
    const std::string file = (Folder() / "over-limit.txt").string();
    std::ofstream(file, std::ios::binary).close();
    // One byte more than the limit is the smallest size that must be refused.
    std::filesystem::resize_file(file, ListFileMaxBytes + 1);
    for (auto _ : state) {
        try {
            ReadListFile(file);
            state.SkipWithError("a file over the limit was read");
            // Being refused is the expected outcome, so the time includes throwing and catching
            // the exception.
            break;
        } catch (const std::runtime_error&) {
        }
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_RefuseListOverLimit)->Unit(benchmark::kMicrosecond);

// Both number benchmarks use these values, so their rates compare. 0.125 lies exactly halfway
// between two hundredths, and -0.006 rounds to -0.01.
const float Values[] = {35.294117f, 0.125f, -0.006f, 123.456f, 9999.5f, 2.0f, -20000.0f, 0.995f};

void BM_FormatNumber(benchmark::State& state)
{
    for (auto _ : state) {
        for (float x : Values)
            benchmark::DoNotOptimize(FormatNumber(x, ','));
    }
    // Counts numbers, not passes: 1,000 iterations report 8,000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(Values)));
}
BENCHMARK(BM_FormatNumber);

void BM_Baseline_Snprintf2f(benchmark::State& state)
{
    char text[64];
    for (auto _ : state) {
        for (float x : Values) {
            std::snprintf(text, sizeof text, "%.2f", double(x));
            // Building the string is part of the baseline's cost.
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

// A floor for the cost, not the same result: strtof stops at the comma here, so "12,75" gives 12.
void BM_Baseline_Strtof(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& text : Amounts)
            benchmark::DoNotOptimize(std::strtof(text.c_str(), nullptr));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(Amounts)));
}
BENCHMARK(BM_Baseline_Strtof);

// Every set of four measures of the shipped list played through, as the results window does
// each time it shows a game; run-all holds it against one pick's repaint.
void BM_AnalyseShippedList(benchmark::State& state)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(Analysis(list, ','));
}
BENCHMARK(BM_AnalyseShippedList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes last because the benchmarks leave their list files in the folder.
    std::filesystem::remove_all(Folder());
    return 0;
}
