// The whole program: the application object, the three windows, how they reach each other, and
// the event loop.
#pragma once

#include <functional>
#include <memory>

class QWidget;
class TForm1;
class TForm2;
class TForm3;

// Owns the three windows and is the one place that connects them: no window knows another.
class Program
{
public:
    // Makes the three windows in start-up order (start screen, editor, game window), all hidden,
    // and connects them. Removes first what saves killed midway left behind. startScreenMade
    // runs once the start screen exists, before the other two are made.
    explicit Program(const std::function<void(TForm3* startScreen)>& startScreenMade = {});
    // Destroys the game window, the editor and the start screen, in this order.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TForm1* Game() const { return game_.get(); }
    TForm2* Editor() const { return editor_.get(); }
    TForm3* Start() const { return start_.get(); }

    // Comments readable in the game window's status line. The start screen's help switch sets
    // it, a double click on the status line toggles it; the switch does not follow a toggle.
    bool ShowHelps() const { return showHelps_; }
    void SetShowHelps(bool show);

private:
    std::unique_ptr<TForm3> start_;
    std::unique_ptr<TForm2> editor_;
    std::unique_ptr<TForm1> game_;
    bool showHelps_ = true;
};

// Shows the start screen (the main window), makes the other two windows and runs the event
// loop. A measuring harness may pass shown, which runs once the start screen has been painted
// for the first time (or a second has passed), before the other windows are made.
int RunProgram(int& argc, char** argv, std::function<void(QWidget* startScreen)> shown = {});
