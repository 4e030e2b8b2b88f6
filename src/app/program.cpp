#include "program.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "measures/file_system.h"
#include "measures/list_file.h"
#include "analysis/game_csv.h"
#include "shell/application.h"
#include "shell/class_session.h"
#include "shell/forms.h"
#include "shell/platform.h"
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
void ShowStartScreen()
{
    QEventLoop loop;
    PaintWatch watch(loop);
    Form3->installEventFilter(&watch);
    QTimer::singleShot(FirstPaintWait, &loop, &QEventLoop::quit);
    Form3->show();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    Form3->removeEventFilter(&watch);
}

} // namespace

void CreateForms(const std::function<void()>& startScreenMade)
{
    // What saves killed midway left behind goes at start, not at the next save: the temporary
    // files beside every file the program saves atomically in the working folder.
    for (const char* saved : {OwnListFile, GamesFileName})
        RemoveStaleSaves(saved);
    Form3 = new TForm3;
    Forms::Start = Form3;
    if (startScreenMade)
        startScreenMade();
    Form2 = new TForm2;
    Forms::Editor = Form2;
    Form1 = new TForm1;
    Forms::Game = Form1;
}

void DestroyForms()
{
    delete Form1;
    delete Form2;
    delete Form3;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
}

int RunProgram(int& argc, char** argv, std::function<void(QWidget* startScreen)> shown)
{
    IgnoreFileSizeSignal(); // a save beyond a file-size limit fails, the program goes on
    Application application(argc, argv);
    TakeClassFolderArgument(application.arguments());
    CheckClassFolderAtStart();
    InstallFontSubstitutes();
    CreateForms([&shown] {
        // The start screen is painted before the other two windows are made: they are not
        // seen before a click, and making them loads fonts the start screen does not show.
        ShowStartScreen();
        if (shown)
            shown(Form3);
    });
    // A start screen closed while it was being shown has ended the program already.
    const int result = Form3->isVisible() ? application.exec() : 0;
    // Games not yet in the class folder get one more, bounded try; a share that hangs keeps
    // only its own thread, which nobody waits for.
    FinishClassGames();
    DestroyForms();
    EndClassThreads();
    return result;
}
