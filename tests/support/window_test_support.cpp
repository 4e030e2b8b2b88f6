#include "window_test_support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QTimer>

#include "game_window/tform1.h"

int TileCount(const TForm1* game)
{
    return int(game->findChildren<BevelPanel*>(QRegularExpression("^Tile\\d+$")).size());
}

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
    // The watcher is the calls' context: a call still queued when this returns goes with it.
    // The end the action asks for is handled a turn of the event loop after it, where the loop
    // ends; a turn later still, the loop runs only where that end was refused (a window would
    // not close), and ends as not ended.
    QTimer::singleShot(0, &watcher, [&] {
        action();
        QMetaObject::invokeMethod(
            &watcher,
            [&] {
                QMetaObject::invokeMethod(
                    &watcher, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
    const int code = QCoreApplication::exec();
    qApp->removeEventFilter(&watcher);
    return watcher.quitRequested && code == 0;
}
