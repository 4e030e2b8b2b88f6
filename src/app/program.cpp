#include "program.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "analysis/game_csv.h"
#include "class_mode/class_session.h"
#include "class_mode/prediction_switch.h"
#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "measures/list_file.h"
#include "platform/file_system.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "start/tform3.h"

namespace {

// How long the start-up waits for the start screen's first paint before it makes the other
// windows all the same.
constexpr int FirstPaintWait = 1000; // milliseconds

// Ends an event loop at the watched widget's first paint; the paint itself goes on.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

// Shows the start screen and handles what the window system sends until it has been painted.
// Input waits meanwhile, so nothing is clicked before all three windows exist.
void ShowStartScreen(QWidget* startScreen)
{
    QEventLoop loop;
    PaintWatch watch(loop);
    startScreen->installEventFilter(&watch);
    QTimer::singleShot(FirstPaintWait, &loop, &QEventLoop::quit);
    startScreen->show();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    startScreen->removeEventFilter(&watch);
}

} // namespace

Program::Program(const std::function<void(TForm3* startScreen)>& startScreenMade)
{
    // What saves killed midway left behind goes at start, not at the next save: the temporary
    // files beside every file the program saves atomically in the working folder.
    for (const char* saved : {OwnListFile, GamesFileName})
        RemoveStaleSaves(saved);
    start_ = std::make_unique<TForm3>();
    if (startScreenMade)
        startScreenMade(start_.get());
    editor_ = std::make_unique<TForm2>();
    game_ = std::make_unique<TForm1>();
    game_->SetShowHelps(showHelps_);
    // Coming back from these two reloads the game window's list.
    game_->SetOtherForms({editor_.get(), start_.get()});

    TForm1* game = game_.get();
    // Closing the start screen, "Ende" and closing the game window end the program: unsaved
    // edits in the open editor are asked about first, as "Zurück" asks. Once answered, the
    // editor closes, so that the other windows, which the program's end closes too, do not
    // ask again.
    TForm2* editor = editor_.get();
    const auto mayClose = [editor] {
        if (!editor->isVisible())
            return true;
        if (!editor->MayClose())
            return false;
        editor->hide();
        return true;
    };
    start_->SetCloseCheck(mayClose);
    game_->SetCloseCheck(mayClose);
    ConnectHandler(start_.get(), &TForm3::editRequested, editor_.get(), &TForm2::Werte);
    QObject::connect(start_.get(), &TForm3::startRequested, game, [game] {
        game->show();
        game->raise();
        game->activateWindow();
    });
    QObject::connect(start_.get(), &TForm3::showHelpsChosen, game,
                     [this](bool show) { SetShowHelps(show); });
    QObject::connect(game, &TForm1::showHelpsToggled, game,
                     [this](bool show) { showHelps_ = show; });
}

Program::~Program()
{
    game_.reset();
    editor_.reset();
    start_.reset();
}

void Program::SetShowHelps(bool show)
{
    showHelps_ = show;
    game_->SetShowHelps(show);
}

int RunProgram(int& argc, char** argv, std::function<void(QWidget* startScreen)> shown)
{
    IgnoreFileSizeSignal(); // a save beyond a file-size limit fails, the program goes on
    Application application(argc, argv);
    TakeClassFolderArgument(application.arguments());
    TakePredictionArgument(application.arguments());
    CheckClassFolderAtStart();
    InstallFontSubstitutes();
    int result = 0;
    {
        Program program([&shown](TForm3* startScreen) {
            // The start screen is painted before the other two windows are made: they are not
            // seen before a click, and making them loads fonts the start screen does not show.
            ShowStartScreen(startScreen);
            if (shown)
                shown(startScreen);
        });
        // A start screen closed while it was being shown has ended the program already.
        result = program.Start()->isVisible() ? application.exec() : 0;
        // Games not yet in the class folder get one more, bounded try; a share that hangs keeps
        // only its own thread, which nobody waits for.
        FinishClassGames();
    }
    EndClassThreads();
    return result;
}
