/*
 * Keeps the finished games of this run in memory and, where a class folder is set, writes them all
 * to one file there after each game. The folder lives in the user's settings and is read anew for
 * every write, so a change takes effect with the next game. The records, the failure flag and the
 * file name are shared by the functions here; the name is set on first use, which
 * TakeClassFolderArgument forces.
 */
#include "class_session.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <exception>

#include "classroom/class_file.h"
#include "measures/list_file.h"
#include "shell/dialogs.h"

namespace {

const QString FolderKey = QStringLiteral("Klasse/Ordner");

// The user's settings, never a file in the working folder.
QSettings UserSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("profitrate"),
                     QStringLiteral("profitrate"));
}

const std::string& FileName()
{
    static const std::string name = ThisRunsClassFileName();
    return name;
}

// True where list is the standard list file's as it is now.
bool IsStandardList(const MeasureList& list)
{
    // A standard file that can't be read counts as no match, so the game is still recorded.
    try {
        return ListFingerprint(ReadListFile(StandardListFile)) == ListFingerprint(list);
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<ClassRecord> records;
bool failedBefore = false;

} // namespace

QString ClassFolder()
{
    return UserSettings().value(FolderKey).toString();
}

void SetClassFolder(const QString& folder)
{
    QSettings settings = UserSettings();
    if (folder.isEmpty())
        settings.remove(FolderKey);
    else
        settings.setValue(FolderKey, QDir(folder).absolutePath());
}

void TakeClassFolderArgument(const QStringList& arguments)
{
    FileName();
    const QString option = QStringLiteral("--klasse");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(option + QLatin1Char('='))) {
            // For --klasse=/mnt/klasse this takes everything from index 9, after the equals sign;
            // nothing there clears the stored folder.
            SetClassFolder(argument.mid(option.size() + 1));
        } else if (argument == option) {
            if (i + 1 < arguments.size() && !arguments[i + 1].isEmpty()) {
                // Steps over the folder, so it is not read as an option itself.
                SetClassFolder(arguments[++i]);
            } else {
                Dialogs::ShowMessage(QStringLiteral(
                    "Nach \"--klasse\" fehlt der Klassenordner, zum Beispiel: "
                    "profitrate --klasse /mnt/klasse. Du spielst ohne Klassenordner weiter."));
            }
        }
    }
}

void RecordClassGame(const FinishedGame& game, const MeasureList& list, char decimalSeparator)
{
    // Kept before the folder is looked at, so games played without one are written once a folder
    // is set and another game ends.
    records.push_back({game, ListColumnText(list, IsStandardList(list))});
    const QString folder = ClassFolder();
    if (folder.isEmpty())
        return;
    try {
        WriteClassFile(QFile::encodeName(folder).toStdString(), FileName(), records,
                       decimalSeparator);
        // A success lets the next failure show its message again.
        failedBefore = false;
    } catch (const std::exception&) {
        if (failedBefore)
            return;
        failedBefore = true;
        Dialogs::ShowMessage(
            QStringLiteral("Dein Spiel konnte nicht in den Klassenordner \"%1\" geschrieben "
                           "werden. Es geht nicht verloren: Das Programm schreibt alle deine "
                           "Spiele nach dem nächsten Spiel, sobald der Ordner wieder erreichbar "
                           "ist.")
                .arg(QDir::toNativeSeparators(folder)));
    }
}

void ForgetClassGames()
{
    records.clear();
    failedBefore = false;
}

QString ThisRunsClassFile()
{
    return QString::fromStdString(FileName());
}
