// Helpers for the widget tests.
#pragma once

#include <functional>

#include "qt_printers.h"

class QWidget;
class ResultsView;
class TForm1;

// Runs an action inside the event loop and tells whether it asked the program to end. A loop
// that was not asked to end is left by a check posted after the action, so nothing hangs.
bool EndsTheProgram(const std::function<void()>& action);

// The tiles on the game window's board.
int TileCount(const TForm1* game);

// Makes a results window from the plugin the build has just made, as the program does from the
// one beside it; the game window gets its windows from here unless a test says otherwise.
ResultsView* LoadTheResultsPlugin(QWidget* parent);
