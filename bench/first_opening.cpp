// One first opening of the results window in a process of its own, as the program does it: the
// plugin loaded beside the program, the window made, laid out and painted for the first time.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define RUNNING_ON_VALGRIND 0
#endif

#include "app/program.h"
#include "game_window/tform1.h"
#include "shell/application.h"
#include "shell/dialogs.h"
#include "shell/platform.h"
#include "shell/results_view.h"
#include "start/tform3.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Notes when a widget is first painted and when it is shown; the application-wide filter sees
// the window as soon as it exists.
class FirstPaint : public QObject
{
public:
    FirstPaint() { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->objectName() == QLatin1String("ResultsWindow") ||
            watched->objectName() == QLatin1String("BareWindow")) {
            if (event->type() == QEvent::Show && !shown)
                shown = Clock::now();
            if (event->type() == QEvent::Paint && !painting)
                painting = Clock::now();
        }
        return false;
    }
    std::optional<Clock::time_point> shown;
    std::optional<Clock::time_point> painting;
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

} // namespace

// Arguments: "key" opens the window with Ctrl+E after a finished game, "pick" with the fourth
// pick of a game with the comments shown, "bare" opens an empty window of the same size
// instead, the baseline. Prints the milliseconds from the trigger to the window
// shown, to the start of its first paint event and to the end of the event handling that painted
// it (the whole window, its children and the flush), on one line.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool byPick = argc > 1 && std::string_view(argv[1]) == "pick";
    const bool bare = argc > 1 && std::string_view(argv[1]) == "bare";
    char pattern[] = "/tmp/profitrate-first-opening-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    std::filesystem::copy_file(SHIPPED_DATA_DIR "/standardliste.txt", folder / "standardliste.txt");
    std::filesystem::current_path(folder);
    int result = 1;
    {
        Application application(argc, argv);
        InstallFontSubstitutes();
        Dialogs::SetRecording(true);
        Program program;
        TForm1* const game = program.Game();
        program.SetShowHelps(byPick);
        program.Start()->BitBtn3Click();
        if (!QTest::qWaitForWindowExposed(game))
            return 1;
        game->Edit1->setText(QStringLiteral("Bench"));
        game->BitBtn2Click();
        for (int n : {1, 2, 3})
            QTest::mouseClick(game->Tiles[std::size_t(n - 1)].Label, Qt::LeftButton);
        if (!byPick)
            QTest::mouseClick(game->Tiles[4].Label, Qt::LeftButton);
        // Whatever the picks left to do is done before the trigger: the results window made
        // and painted off screen, which under valgrind takes seconds.
        QTest::qWait(RUNNING_ON_VALGRIND ? 10000 : 50);
        FirstPaint log;
        const Clock::time_point start = Clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        if (bare) {
            auto* window = new QWidget(game, Qt::Window);
            window->setObjectName(QStringLiteral("BareWindow"));
            window->resize(760, 640);
            window->show();
        } else if (byPick) {
            QTest::mouseClick(game->Tiles[4].Label, Qt::LeftButton);
        } else {
            game->actions().value(0)->trigger();
        }
        const bool painted = ProcessUntil([&log] { return log.painting.has_value(); });
        const Clock::time_point end = Clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        if (painted && log.shown && Dialogs::Recorded().isEmpty()) {
            std::printf("shown %.3f painting %.3f painted %.3f\n", Since(start, *log.shown),
                        Since(start, *log.painting), Since(start, end));
            result = 0;
        } else {
            std::fprintf(stderr, "the results window was not painted\n");
        }
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return result;
}
