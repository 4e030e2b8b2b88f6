// Everything happens in the program's windows; "--klasse ORDNER" names the class folder,
// "--vorhersage" asks for a guess before each pick.
#include "app/program.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
