// The program as shipped, ending once the start screen is painted: measures the start-up.
#include <QCoreApplication>

#include "app/program.h"
#include "first_paint.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](QWidget*) {
        FirstPainted();
        QCoreApplication::quit();
    });
}
