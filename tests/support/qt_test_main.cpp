// Runs GoogleTest inside the program's application object, with boxes and beeps recorded.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "window_test_support.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    std::unique_ptr<Application> application;
    if (!GTEST_FLAG_GET(list_tests)) {
        application = std::make_unique<Application>(argc, argv);
        InstallFontSubstitutes();
    }
    Dialogs::SetRecording(true);
    // The user's settings of every test go to a folder of this run, never the user's own.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    return RUN_ALL_TESTS();
}
