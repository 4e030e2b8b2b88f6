// The class view at scale: a class of 30 with 20 games each shown once read, and a whole school
// year (200 files of 100 games) read off the GUI thread and shown; beside reading the same
// files' bytes and nothing else.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "class_mode/class_session.h"
#include "measures/cp1252.h"
#include "measures/list_file.h"
#include "results/class_tab.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

MeasureList& List()
{
    static MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    return list;
}

// A folder of "files" class files of "games" games each, of varied sets, names and rates.
std::filesystem::path MakeClass(int files, int games)
{
    static QTemporaryDir root;
    const std::filesystem::path folder =
        root.path().toStdString() + "/" + std::to_string(files) + "x" + std::to_string(games);
    if (std::filesystem::exists(folder))
        return folder;
    std::filesystem::create_directories(folder);
    const MeasureList& list = List();
    const std::string listText = ListColumnText(list, true);
    for (int file = 0; file < files; ++file) {
        std::vector<ClassRecord> records;
        for (int game = 0; game < games; ++game) {
            FinishedGame finished;
            finished.Name = "Sch\u00FCler " + std::to_string(file);
            for (int i = 0; i < 4; ++i)
                finished.Measures[std::size_t(i)] = Cp1252ToUtf8(
                    list.Line(NameLine(1 + (file + game * (i + 1) + i * 5) % MeasureCount)));
            finished.Final = {float(game % 17), 8, 2, float((file * 7 + game * 13) % 90), false};
            finished.Time = "16.12.2026 07:01";
            records.push_back({finished, listText, ""});
        }
        ClassFileState run{"profitrate-" + std::to_string(file) + ".csv"};
        WriteClassFile(folder.string(), run, records, ',');
    }
    return folder;
}

// What the tab's reading thread does: read every file and measure the games against the list.
void BM_ReadClass(benchmark::State& state)
{
    const std::string folder = MakeClass(int(state.range(0)), int(state.range(1))).string();
    std::size_t games = 0;
    for (auto _ : state) {
        ClassFolderRead read = ReadClassFolder(folder);
        const ClassSummary summary = SummarizeClass(std::move(read.Games), List(), ',');
        games = summary.Games.size();
        benchmark::DoNotOptimize(summary);
    }
    state.counters["games"] = double(games);
}
BENCHMARK(BM_ReadClass)->Args({30, 20})->Args({200, 100})->Unit(benchmark::kMillisecond);

// What the tab does every two seconds on a folder that did not change: the files are looked at,
// not read.
void BM_ReadClassUnchanged(benchmark::State& state)
{
    const std::string folder = MakeClass(int(state.range(0)), int(state.range(1))).string();
    ClassFolderCache cache;
    ReadClassFolder(folder, &cache);
    for (auto _ : state) {
        ClassFolderRead read = ReadClassFolder(folder, &cache);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadClassUnchanged)->Args({30, 20})->Args({200, 100})->Unit(benchmark::kMillisecond);

// The same files' bytes read and nothing else.
void BM_Baseline_ReadBytes(benchmark::State& state)
{
    const auto folder = MakeClass(int(state.range(0)), int(state.range(1)));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state)
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const int fd = ::open(entry.path().c_str(), O_RDONLY);
            while (::read(fd, buffer.data(), buffer.size()) > 0) {
            }
            ::close(fd);
        }
}
BENCHMARK(BM_Baseline_ReadBytes)->Args({30, 20})->Args({200, 100})->Unit(benchmark::kMillisecond);

// On the GUI thread: what was read goes into the table and the charts, which are painted.
void BM_ShowClass(benchmark::State& state)
{
    const QString folder =
        QString::fromStdString(MakeClass(int(state.range(0)), int(state.range(1))).string());
    SetClassFolder(folder);
    ClassTab tab;
    tab.resize(760, 560);
    tab.SetList(List(), ',');
    tab.show();
    if (!QTest::qWaitForWindowExposed(&tab)) {
        state.SkipWithError("the tab was not shown");
        return;
    }
    ClassFolderLook look;
    look.Folder = folder;
    look.Read = ReadClassFolder(folder.toStdString());
    look.Writable = true;
    look.Summary = SummarizeClass(look.Read.Games, List(), ',');
    ClassFolderLook empty;
    empty.Folder = folder;
    for (auto _ : state) {
        tab.ShowLook(empty);
        tab.repaint();
        ClassFolderLook shown = look;
        const auto start = Clock::now();
        tab.ShowLook(std::move(shown));
        tab.repaint();
        state.SetIterationTime(Since(start));
    }
    state.counters["rows"] = double(tab.Model->rowCount());
}
BENCHMARK(BM_ShowClass)
    ->Args({30, 20})
    ->Args({200, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application application(argc, argv);
    InstallFontSubstitutes();
    Dialogs::SetRecording(true);
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
