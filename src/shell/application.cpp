/*
 * Sets up the application's title, style and toolkit translation, and keeps a std::exception
 * thrown in an event handler from leaving notify by turning it into an error box.
 */
#include "application.h"

#include <QLibraryInfo>

#include "dialogs.h"
#include "focus_mark.h"
#include "text_codec.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(Dialogs::ApplicationTitle());
    setStyle(new FocusMarkStyle);
    LoadToolkitTexts(QLocale::system());
}

void Application::LoadToolkitTexts(const QLocale& locale)
{
    // Taken out first, so a failed load leaves no earlier language installed.
    removeTranslator(&toolkitTexts_);
    if (toolkitTexts_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&toolkitTexts_);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowFailure(failure.what());
    }
    // Reached only after a caught failure: the event counts as not handled.
    return false;
}

void ShowFailure(const char* text)
{
    // Failure texts are 8-bit like the list lines they quote ("'1,5ä' is not a valid ...").
    Dialogs::ShowError(FromCp1252(text));
}
