// The program as shipped, ending once the start screen is painted: measures the start-up.
#include <QCoreApplication>

#include "app/program.h"
#include "first_paint.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](QWidget*) {
        FirstPainted();
        // Ends once the event loop runs, as the program would go on then.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
}
