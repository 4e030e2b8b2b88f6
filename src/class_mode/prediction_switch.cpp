/*
 * Joins three sources into one yes or no: a flag taken from the program's arguments, a value in
 * the user's settings file, and a value read from the class folder. The first two are answered on
 * the spot, while the third is only a remembered result, so it is off until a read or a write of
 * the class settings has come back. Reads and writes of the folder run on threads of their own and
 * change the shared variables only in their closing step on the window's thread. These variables
 * have no lock, so the functions here belong on that thread too.
 */
#include "prediction_switch.h"

#include <QCoreApplication>
#include <QSettings>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "class_mode/class_session.h"
#include "classroom/class_settings.h"
#include "shell/desktop.h"

namespace {

const QString PredictionsKey = QStringLiteral("Vorhersage/An");

QSettings UserSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("profitrate"),
                     QStringLiteral("profitrate"));
}

bool argumentGiven = false;
bool classOn = false;
QString classFolderRead; // the folder classOn was read from
// Raised before a read starts and lowered in its closing step; a read that hangs keeps it at 1,
// and further refreshes then return without starting a thread.
int readsUnderWay = 0;

} // namespace

bool PredictionsOn()
{
    return argumentGiven || UserPredictions() || ClassPredictionsOn();
}

bool UserPredictions()
{
    return UserSettings().value(PredictionsKey, false).toBool();
}

void SetUserPredictions(bool on)
{
    QSettings settings = UserSettings();
    // Off is stored as a missing key, which UserPredictions reads as its default, false.
    if (on)
        settings.setValue(PredictionsKey, true);
    else
        settings.remove(PredictionsKey);
}

void TakePredictionArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i] == QStringLiteral("--vorhersage"))
            argumentGiven = true;
}

bool PredictionArgument()
{
    return argumentGiven;
}

bool ClassPredictionsOn()
{
    // A switch read from a folder the run no longer uses does not count.
    return classOn && classFolderRead == ClassFolder() && !classFolderRead.isEmpty();
}

void RefreshClassPredictions()
{
    const QString folder = ClassFolder();
    if (folder.isEmpty()) {
        classOn = false;
        classFolderRead.clear();
        return;
    }
    // One read at a time: where the share hangs, no more threads pile up on it.
    if (readsUnderWay > 0)
        return;
    ++readsUnderWay;
    // Made before the thread starts, so that the work holds its own copy and touches none of the
    // shared variables.
    const std::string path = FileLayerPath(folder);
    RunOffWindowThread<std::optional<ClassSettings>>(
        QCoreApplication::instance(),
        [path]() -> std::optional<ClassSettings> {
            try {
                return ReadClassSettings(path);
            } catch (const std::exception&) {
                // The work must not throw, so a failed read comes back as no value, which turns
                // the class's switch off.
                return std::nullopt;
            }
        },
        [folder](std::optional<ClassSettings> settings) {
            --readsUnderWay;
            // The folder the read began with, not the present one: if the user changed from A to B
            // meanwhile, the result is filed under A and ClassPredictionsOn ignores it.
            classFolderRead = folder;
            classOn = settings && settings->Predictions;
        });
}

void SetClassPredictions(bool on, std::function<void(const QString& error)> done)
{
    const QString folder = ClassFolder();
    if (folder.isEmpty()) {
        // Here done runs before this function returns, not later as in the other cases.
        done(QStringLiteral("Die Einstellung konnte nicht in den Klassenordner geschrieben "
                            "werden: Kein Klassenordner gewählt."));
        return;
    }
    const std::string path = FileLayerPath(folder);
    RunOffWindowThread<QString>(
        QCoreApplication::instance(),
        [path, on]() -> QString {
            try {
                WriteClassSettings(path, ClassSettings{on});
                // It counts for the class only as a file of the folder's owner.
                if (ReadClassSettings(path) != ClassSettings{on})
                    return QStringLiteral("Die Einstellung ist im Klassenordner gespeichert, gilt "
                                          "aber nur, wenn der Ordner dir gehört. Lege den Ordner "
                                          "mit deinem Konto an.");
                return {};
            } catch (const std::exception& error) {
                // The reason in the words of the tab, without the file's path.
                const std::string_view what = error.what();
                return QStringLiteral("Die Einstellung konnte nicht in den Klassenordner "
                                      "geschrieben werden: ") +
                       (what.starts_with(ClassSettingsBlocked)
                            ? QStringLiteral("Dort liegt ein Ordner mit dem Namen der "
                                             "Einstellungsdatei. Lösche ihn, dann geht es.")
                        : what.starts_with("Stream write error")
                            ? QStringLiteral("Der Ordner hat die Datei nicht angenommen; "
                                             "vielleicht ist er voll oder gerade nicht "
                                             "erreichbar.")
                            : QStringLiteral("Du darfst dort keine Datei anlegen oder ersetzen, "
                                             "oder der Ordner ist gerade nicht erreichbar."));
            }
        },
        [folder, on, done = std::move(done)](QString error) {
            // After an error the remembered switch stays as it was, even where the file was
            // written but does not count.
            if (error.isEmpty()) {
                classFolderRead = folder;
                classOn = on;
            }
            done(error);
        });
}

// The count of reads stays: one still under way lowers it when it ends, and from 0 it would fall
// to -1.
void ForgetPredictionSwitches()
{
    argumentGiven = false;
    classOn = false;
    classFolderRead.clear();
}
