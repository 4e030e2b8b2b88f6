// The whole program: the application object, the three windows and the event loop.
#pragma once

#include <functional>

class QWidget;

// Creates the three windows in start-up order (start screen, editor, game window), all hidden,
// and destroys them again; the program-wide references follow. Creating them first removes
// what saves of the own list killed midway left behind. startScreenMade runs once the start
// screen exists, before the other two are made.
void CreateForms(const std::function<void()>& startScreenMade = {});
void DestroyForms();

// Creates the start screen (the main window), shows it, then creates the other two windows and
// runs the event loop. A measuring harness may pass shown, which runs once the start screen has
// been painted for the first time (or a second has passed), before the other windows are made.
int RunProgram(int& argc, char** argv, std::function<void(QWidget* startScreen)> shown = {});
