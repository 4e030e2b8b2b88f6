// Everything happens in the program's windows; its one argument, "--klasse ORDNER", names
// the class folder.
#include "app/program.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
