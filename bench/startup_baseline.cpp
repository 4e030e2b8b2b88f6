// The least a Qt program shows: a window of the start screen's size with one button, ending
// once it is painted. The start-up of the game is measured against it.
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include "first_paint.h"

namespace {

class QuitAfterFirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(
                watched,
                [] {
                    FirstPainted();
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(585, 523);
    QPushButton button(QStringLiteral("Start"), &window);
    button.setGeometry(516, 104, 65, 25);
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return application.exec();
}
