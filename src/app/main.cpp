// The program reads no command line; everything happens in its windows.
#include "app/program.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
