// Helpers for the widget tests.
#pragma once

#include <functional>

#include "qt_printers.h"

class TForm1;

// Runs an action inside the event loop and tells whether it asked the program to end. A loop
// that was not asked to end is left by a check posted after the action, so nothing hangs.
bool EndsTheProgram(const std::function<void()>& action);

// The tiles on the game window's board.
int TileCount(const TForm1* game);
