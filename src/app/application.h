// The application object: catches failures that escape an event handler and shows them.
#pragma once

#include <QApplication>

class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one handler; a failure ends it there and is shown in the error box, and the program goes
// on with what the handler had already changed.
template <typename Handler> void RunHandler(Handler&& handler);

// Shows a failure's Windows-1252 text in the error box.
void ShowFailure(const char* text);

template <typename Handler> void RunHandler(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowFailure(failure.what());
    }
}
