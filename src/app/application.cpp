/*
 * Catches standard exceptions that escape an event handler and shows their text in the error box;
 * the event then counts as not handled.
 */
#include "application.h"

#include "dialogs.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(Dialogs::ApplicationTitle());
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowFailure(failure.what());
    }
    return false;
}

void ShowFailure(const char* text)
{
    Dialogs::ShowError(QString::fromUtf8(text));
}
