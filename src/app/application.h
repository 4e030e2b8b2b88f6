// The application object: catches failures that escape an event handler and shows them.
#pragma once

#include <QApplication>
#include <QTranslator>

class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The toolkit's own texts (context menus, standard dialogs) in the locale's language, where
    // the system has them; otherwise they stay English.
    void LoadToolkitTexts(const QLocale& locale);

private:
    QTranslator toolkitTexts_;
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
