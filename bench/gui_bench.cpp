// The game window's handlers together with the repaint they cause, offscreen: "Start" to the
// painted board, and one pick to the repainted formula.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "app/program.h"
#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "results/results_window.h"
#include "shell/application.h"
#include "shell/dialogs.h"
#include "shell/platform.h"
#include "start/tform3.h"

namespace {

using Clock = std::chrono::steady_clock;

// The measured part of each iteration, and only that, is what callgrind counts when started
// with --collect-atstart=no.
class Measured
{
public:
    Measured() : start_(Clock::now()) { CALLGRIND_TOGGLE_COLLECT; }
    double Stop()
    {
        CALLGRIND_TOGGLE_COLLECT;
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }

private:
    Clock::time_point start_;
};

// Notes which widgets were painted since Reset().
class PaintLog : public QObject
{
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    void Reset() { painted_.clear(); }
    bool Painted(const QObject* widget) const { return widget && painted_.count(widget) != 0; }
    bool Painted(std::initializer_list<const QObject*> widgets) const
    {
        return std::all_of(widgets.begin(), widgets.end(),
                           [this](const QObject* widget) { return Painted(widget); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted_.insert(watched);
        return false;
    }

private:
    std::set<const QObject*> painted_;
};

// Handles events until done() holds; false when it still does not after a few seconds.
template <typename Done> bool ProcessUntil(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

void DeleteWindows(std::unique_ptr<Program>& program)
{
    program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The median and the slowest of the single measurements, as counters beside the mean.
void ReportSamples(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    state.counters["median_ms"] = median;
    state.counters["max_ms"] = samples.back();
}

// "Start" on the start screen until the game window shows its 18 tiles: the window appears,
// reads the list, builds and labels the board and paints it.
void BM_StartToBoard(benchmark::State& state)
{
    PaintLog log;
    std::vector<double> samples;
    for (auto _ : state) {
        auto program = std::make_unique<Program>();
        TForm1* const game = program->Game();
        TForm3* const start = program->Start();
        start->show();
        ProcessUntil([&log, start] { return log.Painted(start); });
        log.Reset();
        Measured measured;
        start->BitBtn3Click();
        const bool painted =
            ProcessUntil([&log, game] { return log.Painted(game->Tiles[17].Label); });
        const double elapsed = measured.Stop();
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        DeleteWindows(program);
        if (!painted) {
            state.SkipWithError("the board was not painted");
            break;
        }
    }
    ReportSamples(state, samples);
}
BENCHMARK(BM_StartToBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// One tile picked with the mouse until the tile, the status line and the formula are painted
// anew; every fourth pick also ends the game and fills the highscore list.
void Pick(benchmark::State& state, bool showHelps)
{
    PaintLog log;
    auto program = std::make_unique<Program>();
    TForm1* const game = program->Game();
    TForm3* const start = program->Start();
    program->SetShowHelps(showHelps);
    start->BitBtn3Click();
    if (!ProcessUntil([&log, game] { return log.Painted(game->Tiles[17].Label); })) {
        state.SkipWithError("the board was not painted");
        DeleteWindows(program);
        return;
    }
    const int picks[] = {1, 2, 3, 5}; // no failing amounts in the shipped list
    std::vector<double> samples;
    int pick = 0;
    for (auto _ : state) {
        if (pick % 4 == 0) {
            game->Edit1->setText(QStringLiteral("Bench"));
            game->BitBtn2Click();
            log.Reset();
            ProcessUntil([&log, game] { return log.Painted(game->Panel6); });
        }
        TileLabel* tile = game->Tiles[std::size_t(picks[pick % 4] - 1)].Label;
        log.Reset();
        Measured measured;
        QTest::mouseClick(tile, Qt::LeftButton);
        const bool painted = ProcessUntil([&log, game, tile] {
            return log.Painted({game->Panel1, game->Panel4, game->Panel5, game->Panel6, tile});
        });
        const double elapsed = measured.Stop();
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        ++pick;
        if (!painted || !Dialogs::Recorded().isEmpty()) {
            state.SkipWithError("the pick failed or was not painted");
            break;
        }
    }
    ReportSamples(state, samples);
    DeleteWindows(program);
}

// With comments shown, the default, the results window opens after the first game and then
// follows every pick.
void BM_Pick(benchmark::State& state)
{
    Pick(state, true);
}
BENCHMARK(BM_Pick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// With comments hidden the results window stays closed: the game window alone.
void BM_PickResultsClosed(benchmark::State& state)
{
    Pick(state, false);
}
BENCHMARK(BM_PickResultsClosed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// "Auswertung" (Ctrl+E) after a finished game until the table, the chart and the verdict are
// painted: the analysis of the list, the table, the chart. The first opening also makes the
// window; the slowest figure shows it.
void BM_OpenResults(benchmark::State& state)
{
    PaintLog log;
    auto program = std::make_unique<Program>();
    TForm1* const game = program->Game();
    TForm3* const start = program->Start();
    program->SetShowHelps(false); // the window is opened by the action only
    start->BitBtn3Click();
    if (!ProcessUntil([&log, game] { return log.Painted(game->Tiles[17].Label); })) {
        state.SkipWithError("the board was not painted");
        DeleteWindows(program);
        return;
    }
    game->Edit1->setText(QStringLiteral("Bench"));
    game->BitBtn2Click();
    for (int n : {1, 2, 3, 5})
        QTest::mouseClick(game->Tiles[std::size_t(n - 1)].Label, Qt::LeftButton);
    QAction* open = game->actions().value(0);
    std::vector<double> samples;
    for (auto _ : state) {
        log.Reset();
        Measured measured;
        open->trigger();
        const bool painted = ProcessUntil([&log, game] {
            const auto* results = qobject_cast<ResultsWindow*>(game->Results);
            return results && log.Painted({results->Table->viewport(), results->Chart->viewport(),
                                           results->VerdictLabel});
        });
        const double elapsed = measured.Stop();
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        game->Results->close();
        QCoreApplication::processEvents();
        if (!painted || !Dialogs::Recorded().isEmpty()) {
            state.SkipWithError("the results window was not painted");
            break;
        }
    }
    ReportSamples(state, samples);
    DeleteWindows(program);
}
BENCHMARK(BM_OpenResults)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The first opening of the results window, which happens once per process: each sample runs
// first_opening anew, from the trigger to the end of the window's first paint. Arg 0: Ctrl+E
// after a finished game; arg 1: the fourth pick with the comments shown; arg 2: the baseline, an
// empty window of the same size opened in the same place. The counters give the
// medians of the phases: the window shown (plugin loaded, window made and filled) and its first
// paint event begun (first layout).
void BM_FirstOpening(benchmark::State& state)
{
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/first_opening");
    const QString trigger = QStringList{QStringLiteral("key"), QStringLiteral("pick"),
                                        QStringLiteral("bare")}[state.range(0)];
    std::vector<double> shown;
    std::vector<double> painting;
    std::vector<double> painted;
    for (auto _ : state) {
        QProcess sample;
        sample.start(program, {trigger});
        const bool ended = sample.waitForFinished(30000);
        const QList<QByteArray> fields = sample.readAllStandardOutput().simplified().split(' ');
        if (!ended || sample.exitCode() != 0 || fields.size() != 6) {
            state.SkipWithError("first_opening failed");
            break;
        }
        shown.push_back(fields[1].toDouble());
        painting.push_back(fields[3].toDouble());
        painted.push_back(fields[5].toDouble());
        state.SetIterationTime(painted.back() / 1000);
    }
    ReportSamples(state, painted);
    const auto median = [](std::vector<double> samples) {
        std::sort(samples.begin(), samples.end());
        return samples.empty() ? 0.0 : samples[samples.size() / 2];
    };
    state.counters["shown_ms"] = median(shown);
    state.counters["paint_begun_ms"] = median(painting);
}
BENCHMARK(BM_FirstOpening)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// A table of rows of cells, each cell holding "x", between two paragraphs, at a font size in
// half points.
QByteArray TableText(int rows, int cells, int halfPoints)
{
    QByteArray row = "\\trowd";
    for (int cell = 1; cell <= cells; ++cell)
        row += "\\cellx" + QByteArray::number(cell * 50);
    row += QByteArray("\\intbl x\\cell").repeated(cells) + "\\row\n";
    return "{\\rtf1\\ansi\\fs" + QByteArray::number(halfPoints) + " Vorher\\par " +
           row.repeated(rows) + "\\pard Nachher\\par}";
}

// A font table of count fonts, each used by a run of text of its own.
QByteArray FontsText(int count)
{
    QByteArray table = "{\\fonttbl";
    QByteArray body;
    for (int font = 0; font < count; ++font) {
        const QByteArray number = QByteArray::number(font);
        table += "{\\f" + number + "\\fswiss Fontname" + number + ";}";
        body += "\\f" + number + " Wort" + number + " ";
    }
    return "{\\rtf1\\ansi" + table + "}" + body + "\\par}";
}

// "Info" on hostile info texts until the box is painted: the text is read, built, cut where it
// grows too tall to lay out, and laid out. Arg 0: 4,254 paragraphs with 22 inches of space around
// each (25 KB); arg 1: 40,000 paragraphs at 200 pt (240 KB); arg 2: a megabyte of one-letter
// paragraphs, far more than the paragraph limit; arg 3: 20,000 fonts, each used (0.9 MB); arg 4:
// 1,016 rows of 64 cells at 1 pt (1.5 MB); arg 5: 25,000 rows of one cell (0.8 MB); arg 6: 65,000
// rows of one cell (2 MB); arg 7: one row of 100,000 cell edges (1.1 MB).
void BM_InfoHostile(benchmark::State& state)
{
    const char* formats[] = {"\\sb31680\\sa31680 ", "\\fs400 ", ""};
    const int counts[] = {4254, 40'000, (1 << 20) / 6};
    QByteArray text;
    if (state.range(0) <= 2) {
        const QByteArray paragraphs = QByteArray("x\\par ").repeated(counts[state.range(0)]);
        text = "{\\rtf1\\ansi" + QByteArray(formats[state.range(0)]) + paragraphs + "}";
    } else if (state.range(0) == 3) {
        text = FontsText(20'000);
    } else if (state.range(0) == 4) {
        text = TableText(1016, 64, 2);
    } else if (state.range(0) == 5) {
        text = TableText(25'000, 1, 24);
    } else if (state.range(0) == 6) {
        text = TableText(65'000, 1, 24);
    } else {
        QByteArray edges;
        for (int edge = 1; edge <= 100'000; ++edge)
            edges += "\\cellx" + QByteArray::number(edge);
        text = "{\\rtf1\\ansi Vorher\\par \\trowd" + edges +
               "\\intbl a\\cell\\row\\pard Nachher\\par}";
    }
    std::ofstream("info.rtf", std::ios::binary | std::ios::trunc) << text.toStdString();
    PaintLog log;
    auto program = std::make_unique<Program>();
    TForm3* const start = program->Start();
    start->show();
    ProcessUntil([&log, start] { return log.Painted(start); });
    std::vector<double> samples;
    for (auto _ : state) {
        log.Reset();
        Measured measured;
        start->BitBtn1Click();
        const bool painted =
            ProcessUntil([&log, start] { return log.Painted(start->RichEdit1->viewport()); });
        const double elapsed = measured.Stop();
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        if (!painted) {
            state.SkipWithError("the info box was not painted");
            break;
        }
    }
    ReportSamples(state, samples);
    DeleteWindows(program);
    std::filesystem::remove("info.rtf");
}
BENCHMARK(BM_InfoHostile)
    ->DenseRange(0, 7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless told otherwise; the list is read from a fresh working folder.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/profitrate-gui-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    std::filesystem::copy_file(SHIPPED_DATA_DIR "/standardliste.txt", folder / "standardliste.txt");
    std::filesystem::current_path(folder);

    Application application(argc, argv);
    InstallFontSubstitutes();
    Dialogs::SetRecording(true);
    // The window made directly: opening it is timed without loading the plugin.
    SetResultsViewMaker([](QWidget* parent) -> ResultsView* { return new ResultsWindow(parent); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}
