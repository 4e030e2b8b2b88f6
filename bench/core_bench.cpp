// List files, number texts and amounts, each beside a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/number_text.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "analysis/analysis.h"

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

// About 100 MB of list lines of mixed length, each ended as given.
std::string MakeBigFile(const std::string& name, const std::string& lineEnd)
{
    const std::string file = (Folder() / name).string();
    std::ofstream out(file, std::ios::binary);
    const std::string line = SmallList().Line(20);
    std::size_t written = 0;
    for (int i = 0; written < 100'000'000; ++i) {
        const std::size_t length = std::min(line.size(), std::size_t(i % 61) + 10);
        out.write(line.data(), std::streamsize(length));
        out << lineEnd;
        written += length + lineEnd.size();
    }
    return file;
}

const std::string& BigFile()
{
    static const std::string path = MakeBigFile("big.txt", "\r\n");
    return path;
}

// The same lines with LF ends, which a write turns into CR LF.
const std::string& BigLfFile()
{
    static const std::string path = MakeBigFile("big-lf.txt", "\n");
    return path;
}

// Runs a program directly (no shell); true when it succeeded. Its output goes to output where
// given, else it is thrown away.
bool Run(std::vector<std::string> arguments, std::string* output = nullptr)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string outputFile = (Folder() / "output.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     output ? outputFile.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || ::waitpid(child, &status, 0) != child)
        return false;
    if (output) {
        std::ifstream in(outputFile);
        output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// About 100 MB of nothing but line ends, the file with the most lines for its size; the shape
// that costs a list the most memory beside the file.
const std::string& LineEndsFile()
{
    static const std::string path = [] {
        const std::string file = (Folder() / "line-ends.txt").string();
        std::ofstream(file, std::ios::binary) << std::string(100'000'000, '\n');
        return file;
    }();
    return path;
}

void SetBigBytes(benchmark::State& state, const std::string& file)
{
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(file)));
}

// The 100 MB figures vary with the rest of the machine: several short runs, reported by their
// median, interleaved with the baselines by run-all.
void Big(benchmark::internal::Benchmark* b, int iterations)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(iterations)->Repetitions(5);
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

// Reading only: the list read before is freed outside the measured time, so that two lists
// are never held at once and the figure holds no clean-up (wc has none to speak of).
void ReadBigList(benchmark::State& state, const std::string& file)
{
    for (auto _ : state) {
        MeasureList list = ReadListFile(file);
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        list = MeasureList();
        state.ResumeTiming();
    }
    SetBigBytes(state, file);
}

void BM_ReadList100MB(benchmark::State& state)
{
    ReadBigList(state, BigFile());
}
BENCHMARK(BM_ReadList100MB)->Apply([](auto* b) { Big(b, 4); });

// The largest list file that is read: lines of 64 bytes up to exactly the size limit.
void BM_ReadListAtLimit(benchmark::State& state)
{
    static const std::string file = [] {
        const std::string path = (Folder() / "at-limit.txt").string();
        const std::string line = std::string(62, 'x') + "\r\n";
        std::ofstream out(path, std::ios::binary);
        for (std::size_t written = 0; written < ListFileMaxBytes; written += line.size())
            out << line;
        return path;
    }();
    ReadBigList(state, file);
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadListAtLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A list file one byte over the limit, sparse: refused before a byte is read.
void BM_RefuseListOverLimit(benchmark::State& state)
{
    const std::string file = (Folder() / "over-limit.txt").string();
    std::ofstream(file, std::ios::binary).close();
    std::filesystem::resize_file(file, ListFileMaxBytes + 1);
    for (auto _ : state) {
        try {
            ReadListFile(file);
            state.SkipWithError("a file over the limit was read");
            break;
        } catch (const std::runtime_error&) {
        }
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_RefuseListOverLimit)->Unit(benchmark::kMicrosecond);

void BM_Baseline_WcL100MB(benchmark::State& state)
{
    const std::string& file = BigFile();
    for (auto _ : state) {
        if (!Run({"wc", "-l", file}))
            state.SkipWithError("wc -l failed");
    }
    SetBigBytes(state, file);
}
BENCHMARK(BM_Baseline_WcL100MB)->Apply([](auto* b) { Big(b, 4); });

// Writes the list read from source to a file of the given name; the bytes counted are those
// written, CR LF included, whatever the line ends of source.
void WriteBigList(benchmark::State& state, const std::string& source, const char* name)
{
    const MeasureList list = ReadListFile(source);
    const std::string file = (Folder() / name).string();
    for (auto _ : state)
        WriteListFile(list, file);
    SetBigBytes(state, BigFile());
}

// Both writes end with the file's data on disk: the list file is flushed before it replaces
// the old one, and the copy is flushed by sync.
void BM_WriteList100MB(benchmark::State& state)
{
    WriteBigList(state, BigFile(), "big-out.txt");
}
BENCHMARK(BM_WriteList100MB)->Apply([](auto* b) { Big(b, 2); });

// Lines read with LF ends: every line end is rewritten, nothing goes out as it came in.
void BM_WriteList100MBFromLf(benchmark::State& state)
{
    WriteBigList(state, BigLfFile(), "big-out-lf.txt");
}
BENCHMARK(BM_WriteList100MBFromLf)->Apply([](auto* b) { Big(b, 2); });

void BM_Baseline_CpSync100MB(benchmark::State& state)
{
    const std::string& file = BigFile();
    const std::string copy = (Folder() / "big-cp.txt").string();
    for (auto _ : state) {
        if (!Run({"cp", file, copy}) || !Run({"sync", copy}))
            state.SkipWithError("cp or sync failed");
    }
    SetBigBytes(state, file);
}
BENCHMARK(BM_Baseline_CpSync100MB)->Apply([](auto* b) { Big(b, 2); });

void BM_ReadLineEnds100MB(benchmark::State& state)
{
    ReadBigList(state, LineEndsFile());
}
BENCHMARK(BM_ReadLineEnds100MB)->Apply([](auto* b) { Big(b, 2); });

// Peak memory of a process that reads a 100 MB list and keeps it, beside the file's size.
// The child reports its own peak: the one the system gives a parent counts the memory of the
// parent too, which a spawned child shares until it runs its program.
void PeakMemoryRead(benchmark::State& state, const std::string& file)
{
    long long peak = 0;
    for (auto _ : state) {
        std::string output;
        const bool ran = Run({LIST_PEAK_MEMORY, file}, &output);
        const auto figure = output.find("peak_rss_bytes");
        if (!ran || figure == output.npos ||
            std::sscanf(output.c_str() + figure, "peak_rss_bytes %lld", &peak) != 1)
            state.SkipWithError("list_peak_memory failed");
    }
    state.counters["peak_rss_MB"] = double(peak) / 1e6;
    state.counters["file_MB"] = double(std::filesystem::file_size(file)) / 1e6;
}

void BM_PeakMemoryRead100MB(benchmark::State& state)
{
    PeakMemoryRead(state, BigFile());
}
BENCHMARK(BM_PeakMemoryRead100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PeakMemoryReadLineEnds100MB(benchmark::State& state)
{
    PeakMemoryRead(state, LineEndsFile());
}
BENCHMARK(BM_PeakMemoryReadLineEnds100MB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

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
    std::filesystem::remove_all(Folder());
    return 0;
}
