// The whole program: the application object, the three windows and the event loop.
#pragma once

#include <functional>

class QWidget;

// Creates the start screen (the main window), then the editor and the game window, hidden,
// shows the start screen and runs the event loop. A measuring harness may pass shown, which
// runs once the start screen has been painted for the first time.
// Creates the three windows in start-up order (start screen, editor, game window), all hidden,
// and destroys them again; the program-wide references follow. Creating them first removes
// what saves of the own list killed midway left behind.
void CreateForms();
void DestroyForms();

int RunProgram(int& argc, char** argv, std::function<void(QWidget* startScreen)> shown = {});
