#include "program.h"

#include <QEvent>

#include "app/application.h"
#include "app/forms.h"
#include "app/platform.h"
#include "editor/tform2.h"
#include "game/tform1.h"
#include "measures/atomic_file.h"
#include "measures/list_file.h"
#include "start/tform3.h"

namespace {

// Calls a function after the watched widget's first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<void(QWidget*)> then) : then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && then_) {
            auto then = std::exchange(then_, nullptr);
            QMetaObject::invokeMethod(
                watched, [then, watched] { then(static_cast<QWidget*>(watched)); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(QWidget*)> then_;
};

} // namespace

void CreateForms()
{
    // What saves of the own list killed midway left behind goes at start, not at the next save.
    RemoveStaleSaves(OwnListFile);
    Form3 = new TForm3;
    Form2 = new TForm2;
    Form1 = new TForm1;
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
    Application application(argc, argv);
    InstallFontSubstitutes();
    CreateForms();
    FirstPaint firstPaint(std::move(shown));
    Form3->installEventFilter(&firstPaint);
    Form3->show();
    const int result = application.exec();
    DestroyForms();
    return result;
}
