#include "class_session.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

#include "measures/list_file.h"
#include "platform/file_system.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"

namespace {

const QString FolderKey = QStringLiteral("Klasse/Ordner");

// The user's settings, never a file in the working folder.
QSettings UserSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("profitrate"),
                     QStringLiteral("profitrate"));
}

// Shared with the class threads; never destroyed, as a thread that hangs may outlive main.
struct Deliveries
{
    std::mutex Lock;
    bool Open = true;
};
Deliveries& TheDeliveries()
{
    static auto* deliveries = new Deliveries;
    return *deliveries;
}

QString runFolder; // from "--klasse", for this run only

// What a write on the class thread gave.
struct WriteOutcome
{
    bool Written = false;
    ClassWrite How = ClassWrite::Written;
    ClassFileState State;
    std::size_t Games = 0; // games in the file written
    unsigned Run = 0;
};

// The writing of this run's games; used on the window's thread only.
struct Session
{
    std::vector<ClassRecord> Records;
    std::size_t Written = 0; // the first Written records are in the class folder
    char DecimalSeparator = ',';
    ClassFileState State;
    bool Writing = false;
    bool WriteAgain = false;
    bool FailedBefore = false;
    unsigned Run = 0; // counts ForgetClassGames, so a write of before is not taken for ours
    QPointer<QTimer> Retry;
    // After a write, looks every WatchInterval whether the file still holds the games: in a
    // folder without the sticky bit another may remove or replace it.
    QPointer<QTimer> Watch;
    bool Watching = false;        // a look is under way
    QPointer<QEventLoop> Waiting; // the end waits for a write to come back
    bool Asking = false;          // the end asks what to do with unwritten games
} session;

void StartWrite();
void WatchWrittenFile();

// Whether others who may write in folder may also delete or replace a file there that is not
// theirs: the folder is writable by its group or by all, without the sticky bit.
bool OthersMayDelete(const std::string& folder)
{
#ifdef _WIN32
    (void)folder;
    return false;
#else
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0;
#endif
}

void WriteDone(WriteOutcome outcome)
{
    if (outcome.Run != session.Run)
        return;
    session.Writing = false;
    if (session.Waiting)
        session.Waiting->quit();
    const QString folder = QDir::toNativeSeparators(ClassFolder());
    if (outcome.Written) {
        session.State = outcome.State;
        session.Written = std::max(session.Written, outcome.Games);
        session.FailedBefore = false;
        if (session.Retry)
            session.Retry->stop();
        WatchWrittenFile();
        // The end's question about these games is answered by the write itself.
        if (session.Asking && UnwrittenClassGames() == 0)
            if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                question->reject();
        if (outcome.How == ClassWrite::NewName)
            Dialogs::ShowMessage(
                QStringLiteral("Im Klassenordner \"%1\" lag unter dem Namen deiner Datei etwas, "
                               "das nicht von diesem Programm stammt. Das Programm lässt es, wie "
                               "es ist, und schreibt deine Spiele jetzt in die Datei \"%2\".")
                    .arg(folder, QString::fromStdString(session.State.FileName)));
    } else {
        if (!session.Retry) {
            session.Retry = new QTimer(QCoreApplication::instance());
            QObject::connect(session.Retry, &QTimer::timeout, [] {
                if (UnwrittenClassGames() > 0)
                    StartWrite();
            });
        }
        session.Retry->start(ClassModeTimes().RetryInterval);
        if (!std::exchange(session.FailedBefore, true))
            Dialogs::ShowMessage(
                QStringLiteral("Dein Spiel konnte nicht in den Klassenordner \"%1\" geschrieben "
                               "werden. Das Programm versucht es alle 10 Sekunden wieder und "
                               "noch einmal beim Beenden; bis dahin bleiben deine Spiele im "
                               "Programm.")
                    .arg(folder));
    }
    if (std::exchange(session.WriteAgain, false) && UnwrittenClassGames() > 0)
        StartWrite();
}

void StartWrite()
{
    const QString folder = ClassFolder();
    if (folder.isEmpty())
        return;
    if (session.Writing) {
        session.WriteAgain = true;
        return;
    }
    session.Writing = true;
    RunOffWindowThread<WriteOutcome>(
        QCoreApplication::instance(),
        [write = ClassFiles().Write, path = FileLayerPath(folder), state = session.State,
         records = session.Records, separator = session.DecimalSeparator,
         run = session.Run]() mutable {
            WriteOutcome outcome;
            outcome.Run = run;
            try {
                outcome.How = write(path, state, records, separator);
                outcome.Written = true;
                outcome.State = state;
                outcome.Games = records.size();
            } catch (const std::exception&) {
            }
            return outcome;
        },
        WriteDone);
}

// Looks off the window's thread whether the run's file still holds what was written last; where
// it does not (another removed or replaced it), every game counts as unwritten again. Handles
// events until the answer is back or wait passed; no answer changes nothing.
void CheckWrittenFile(int wait)
{
    // With games unwritten, the write that follows writes the whole file anyway.
    if (session.Written == 0 || session.Writing || ClassFolder().isEmpty() ||
        UnwrittenClassGames() > 0)
        return;
    auto answer = std::make_shared<std::optional<bool>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting = &loop;
    RunOffWindowThread<bool>(
        QCoreApplication::instance(),
        [holds = ClassFiles().Holds, path = FileLayerPath(ClassFolder()), state = session.State] {
            try {
                return holds(path, state);
            } catch (const std::exception&) {
                return true; // not known: nothing is written again
            }
        },
        [answer, waiting, run = session.Run](bool holds) {
            if (run != session.Run)
                return;
            *answer = holds;
            if (waiting)
                waiting->quit();
        });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    if (!answer->has_value())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (answer->has_value() && !**answer)
        session.Written = 0;
}

void WatchWrittenFile()
{
    if (!session.Watch) {
        session.Watch = new QTimer(QCoreApplication::instance());
        QObject::connect(session.Watch, &QTimer::timeout, [] {
            if (session.Watching || session.Writing || session.Written == 0 ||
                ClassFolder().isEmpty())
                return;
            session.Watching = true;
            RunOffWindowThread<bool>(
                QCoreApplication::instance(),
                [holds = ClassFiles().Holds, path = FileLayerPath(ClassFolder()),
                 state = session.State] {
                    try {
                        return holds(path, state);
                    } catch (const std::exception&) {
                        return true;
                    }
                },
                [run = session.Run, state = session.State](bool holds) {
                    if (run != session.Run)
                        return;
                    session.Watching = false;
                    // Gone or replaced since: every game is written again, as a whole.
                    if (!holds && !session.Writing && session.State.Written == state.Written) {
                        session.Written = 0;
                        StartWrite();
                    }
                });
        });
    }
    session.Watch->start(ClassModeTimes().WatchInterval);
}

// Starts a write unless one is under way, and handles events until it is back or wait passed.
void WaitForWrite(int wait)
{
    if (!session.Writing)
        StartWrite();
    if (!session.Writing)
        return;
    QEventLoop loop;
    session.Waiting = &loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    // Clicks are not taken meanwhile: the pointer says that the program is busy.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

bool IsStandardList(const MeasureList& list)
{
    try {
        return ListFingerprint(ReadListFile(StandardListFile)) == ListFingerprint(list);
    } catch (const std::exception&) {
        return false;
    }
}

QString ClassFolder()
{
    if (!runFolder.isEmpty())
        return runFolder;
    return UserSettings().value(FolderKey).toString();
}

void SetClassFolder(const QString& folder)
{
    runFolder.clear();
    QSettings settings = UserSettings();
    if (folder.isEmpty())
        settings.remove(FolderKey);
    else
        settings.setValue(FolderKey, QDir(folder).absolutePath());
}

void TakeClassFolderArgument(const QStringList& arguments)
{
    const QString option = QStringLiteral("--klasse");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(option + QLatin1Char('='))) {
            runFolder = QDir(argument.mid(option.size() + 1)).absolutePath();
        } else if (argument == option) {
            if (i + 1 < arguments.size() && !arguments[i + 1].isEmpty()) {
                runFolder = QDir(arguments[++i]).absolutePath();
            } else {
                Dialogs::ShowMessage(QStringLiteral(
                    "Nach \"--klasse\" fehlt der Klassenordner, zum Beispiel: "
                    "profitrate --klasse /mnt/klasse. Du spielst ohne Klassenordner weiter."));
            }
        }
    }
}

void CheckClassFolderAtStart()
{
    const QString folder = ClassFolder();
    if (folder.isEmpty())
        return;
    enum class Found
    {
        Waiting,
        Writable,
        Unprotected, // writable, and others may delete or replace a student's file there
        Missing,
        ReadOnly,
        NoAnswer
    };
    // Shared by the look, the bound and the answer, whichever comes first on the window's thread.
    auto found = std::make_shared<Found>(Found::Waiting);
    const unsigned run = session.Run;
    const QString shown = QDir::toNativeSeparators(folder);
    const auto tell = [found, run, shown](Found what) {
        if (*found != Found::Waiting || run != session.Run)
            return;
        *found = what;
        if (what == Found::Writable)
            return;
        if (what == Found::Unprotected) {
            Dialogs::ShowMessage(
                QStringLiteral("Im Klassenordner \"%1\" kann jeder, der dort schreiben darf, "
                               "auch deine Datei löschen oder ersetzen. Das Programm prüft bei "
                               "\"Ende\", ob deine Spiele noch da sind, und schreibt sie sonst "
                               "neu. Sag es deiner Lehrerin oder deinem Lehrer: Wie man den Ordner "
                               "schützt, steht in der Anleitung unter \"Klassenmodus\".")
                    .arg(shown));
            return;
        }
        // The first write that fails would say it again.
        session.FailedBefore = true;
        Dialogs::ShowMessage(
            what == Found::Missing
                ? QStringLiteral("Der Klassenordner \"%1\" ist nicht da oder nicht erreichbar. "
                                 "Prüfe den Ordner nach \"--klasse\" oder wähle im Fenster "
                                 "\"Auswertung\", Reiter \"Klasse\", einen anderen. Deine Spiele "
                                 "bleiben im Programm, bis der Ordner da ist.")
                      .arg(shown)
            : what == Found::ReadOnly
                ? QStringLiteral("In den Klassenordner \"%1\" darfst du nicht schreiben. Deine "
                                 "Spiele bleiben im Programm, bis er beschreibbar ist.")
                      .arg(shown)
                : QStringLiteral("Der Klassenordner \"%1\" antwortet nicht. Deine Spiele bleiben "
                                 "im Programm, bis er wieder erreichbar ist.")
                      .arg(shown));
    };
    QTimer::singleShot(ClassModeTimes().StartCheckWait, QCoreApplication::instance(),
                       [tell] { tell(Found::NoAnswer); });
    RunOffWindowThread<Found>(
        QCoreApplication::instance(),
        [writable = ClassFiles().Writable, folder] {
            if (writable(FileLayerPath(folder)))
                return OthersMayDelete(FileLayerPath(folder)) ? Found::Unprotected
                                                              : Found::Writable;
            return QFileInfo(folder).isDir() ? Found::ReadOnly : Found::Missing;
        },
        tell);
}

void RecordClassGame(const FinishedGame& game, const MeasureList& list, char decimalSeparator)
{
    static const std::string computer =
        ComputerLabel(QSysInfo::machineHostName().toUtf8().toStdString());
    session.Records.push_back({game, ListColumnText(list, IsStandardList(list)), computer});
    session.DecimalSeparator = decimalSeparator;
    StartWrite();
}

int UnwrittenClassGames()
{
    if (ClassFolder().isEmpty())
        return 0;
    return int(session.Records.size() - session.Written);
}

bool ClassWriteUnderWay()
{
    return session.Writing;
}

void FinishClassGames(int wait)
{
    CheckWrittenFile(wait);
    while (UnwrittenClassGames() > 0) {
        WaitForWrite(wait);
        const int unwritten = UnwrittenClassGames();
        if (unwritten == 0)
            return;
        const QString games = unwritten == 1
                                  ? QStringLiteral("1 Spiel von dir ist")
                                  : QStringLiteral("%1 Spiele von dir sind").arg(unwritten);
        session.Asking = true;
        const int answer = Dialogs::Ask(
            QStringLiteral("%1 noch nicht im Klassenordner \"%2\": Er ist nicht erreichbar oder "
                           "nimmt die Datei nicht an, zum Beispiel weil er voll ist. Du kannst es "
                           "weiter versuchen lassen, deine Spiele als CSV-Datei an einem anderen "
                           "Ort speichern oder ohne sie beenden.")
                .arg(games, QDir::toNativeSeparators(ClassFolder())),
            {QStringLiteral("Weiter versuchen"), QStringLiteral("Als CSV speichern…"),
             QStringLiteral("Ohne sie beenden")});
        session.Asking = false;
        // The slow write stored the games while the question was up: nothing to decide.
        if (UnwrittenClassGames() == 0)
            return;
        if (answer == 0) {
            wait = ClassModeTimes().KeepTryingWait;
        } else if (answer == 1) {
            if (!Dialogs::SaveCsv(nullptr, QStringLiteral("Spiele speichern"), QDir::homePath(),
                                  ThisRunsClassFile(),
                                  ClassCsv(session.Records, session.DecimalSeparator))
                     .isEmpty())
                return;
        } else {
            return;
        }
    }
}

void ForgetClassGames()
{
    const unsigned run = session.Run + 1;
    if (session.Retry)
        session.Retry->stop();
    if (session.Watch)
        session.Watch->stop();
    session.Watching = false;
    session.Records.clear();
    session.Written = 0;
    session.State = ClassFileState();
    session.Writing = false;
    session.WriteAgain = false;
    session.FailedBefore = false;
    session.Run = run;
}

QString ThisRunsClassFile()
{
    return QString::fromStdString(session.State.FileName);
}

ClassTimes& ClassModeTimes()
{
    static ClassTimes times;
    return times;
}

ClassFileLayer& ClassFiles()
{
    static ClassFileLayer layer{
        WriteClassFile, ReadClassFolder, FolderWritable, [](const std::string& folder) {
            struct stat info;
            return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }};
    return layer;
}

void RunDetached(std::function<void()> job)
{
    std::thread(std::move(job)).detach();
}

void DeliverToWindowThread(std::function<void()> call)
{
    Deliveries& deliveries = TheDeliveries();
    const std::lock_guard lock(deliveries.Lock);
    if (deliveries.Open && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call),
                                  Qt::QueuedConnection);
}

void EndClassThreads()
{
    Deliveries& deliveries = TheDeliveries();
    const std::lock_guard lock(deliveries.Lock);
    deliveries.Open = false;
}
