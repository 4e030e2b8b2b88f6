// Start-up: the start screen first (the main window), then the editor and the game window.
#include "app/application.h"
#include "app/forms.h"
#include "app/platform.h"
#include "editor/tform2.h"
#include "game/tform1.h"
#include "start/tform3.h"

int main(int argc, char** argv)
{
    Application application(argc, argv);
    InstallFontSubstitutes();
    Form3 = new TForm3;
    Form2 = new TForm2;
    Form1 = new TForm1;
    Form3->show();
    const int result = application.exec();
    delete Form1;
    delete Form2;
    delete Form3;
    return result;
}
