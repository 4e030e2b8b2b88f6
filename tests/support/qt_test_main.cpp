// Runs GoogleTest inside the program's application object, with boxes and beeps recorded.
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>

#include "app/application.h"
#include "app/dialogs.h"
#include "app/platform.h"
#include "results/results_window.h"
#include "window_test_support.h"

bool EndsTheProgram(const std::function<void()>& action)
{
    struct QuitWatcher : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            quitRequested = quitRequested || event->type() == QEvent::Quit;
            return false;
        }
        bool quitRequested = false;
    } watcher;
    qApp->installEventFilter(&watcher);
    QTimer::singleShot(0, qApp, [&] {
        action();
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                if (!watcher.quitRequested)
                    QCoreApplication::exit(1);
            },
            Qt::QueuedConnection);
    });
    const int code = QCoreApplication::exec();
    qApp->removeEventFilter(&watcher);
    return watcher.quitRequested && code == 0;
}

ResultsView* MakeLinkedResultsWindow(QWidget* parent)
{
    return new ResultsWindow(parent);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    std::unique_ptr<Application> application;
    if (!GTEST_FLAG_GET(list_tests)) {
        application = std::make_unique<Application>(argc, argv);
        InstallFontSubstitutes();
    }
    Dialogs::SetRecording(true);
    SetResultsViewMaker(MakeLinkedResultsWindow);
    return RUN_ALL_TESTS();
}
