// The class folder of this run: the folder chosen or given by "--klasse", the writing of every
// finished game to this run's own file there, off the window's thread, and the end of the run.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classroom/class_file.h"
#include "core/game_log.h"
#include "measures/measure_list.h"

// The class folder of this run: the one given by "--klasse", else the one chosen with
// "Ordner wählen…" and kept in the user's settings; empty where there is none.
QString ClassFolder();
// Remembers folder, chosen by the user, for this run and the next ones; an empty folder ends
// the class mode, for this run too.
void SetClassFolder(const QString& folder);

// Takes "--klasse ORDNER" or "--klasse=ORDNER" from the program's arguments as this run's class
// folder, as an absolute path; it is not remembered for the next run. Tells the user where the
// folder is missing after it.
void TakeClassFolderArgument(const QStringList& arguments);

// The class mode's intervals and bounds, in milliseconds. The program keeps these; they are
// read where each timer starts rather than fixed in the code, so that a widget test can shorten
// the one whose event it waits for, and wait for that event instead of the clock.
struct ClassTimes
{
    // How long the look at the class folder at the start may take before the user is told that
    // the folder does not answer.
    int StartCheckWait = 3000;
    // How often games that a write could not store are written again; the message of a failed
    // write names it ("alle 10 Sekunden").
    int RetryInterval = 10'000;
    // How often, after a write, the run's file is looked at: in a folder without the sticky bit
    // another may remove or replace it.
    int WatchInterval = 10'000;
    // How long the end, and "Klassenmodus beenden", wait for the games to be written; also how
    // long "Ordner wählen…" waits for the class folder to answer.
    int EndWait = 1500;
    // How long the end waits again each time the user asks it to keep trying.
    int KeepTryingWait = 10'000;
    // How often the tab "Klasse" reads the folder while it is shown: a network share reports no
    // changes, so it is read again.
    int PollInterval = 2000;
    // After this long without an answer, the tab "Klasse" says that the folder does not answer.
    int SlowRead = 3000;
};
// The times in force; the program never changes them.
ClassTimes& ClassModeTimes();

// At the start: looks off the window's thread whether the class folder of this run is there and
// writable, and tells the user once, naming the folder, where it is not or where it has not
// answered within StartCheckWait. Then the first failed write tells nothing more.
void CheckClassFolderAtStart();

// Whether list is the standard list file's as it is now.
bool IsStandardList(const MeasureList& list);

// Keeps a game that has just finished, played with list, and, with a class folder, writes all
// games of this run to its file there on a thread of its own; the caller never waits. Where a
// write fails, the user is told once until one succeeds, and the games are written again every
// RetryInterval and at the end.
void RecordClassGame(const FinishedGame& game, const MeasureList& list, char decimalSeparator);

// The games of this run that are not in the class folder yet (0 without a class folder), and
// whether a write is under way.
int UnwrittenClassGames();
bool ClassWriteUnderWay();

// At the program's end: looks whether the run's file still holds its games and, where it was
// removed or replaced meanwhile, writes them again; writes what is not written yet, waiting at
// most wait milliseconds for it. Where games are still unwritten then, asks whether to keep
// trying (KeepTryingWait each time), to save them as a CSV file elsewhere or to end without them.
// A write that hangs is left to itself.
void FinishClassGames(int wait = ClassModeTimes().EndWait);

// Forgets the games kept so far and any failed write, and takes a new file name, as at the start
// of a run (for the tests).
void ForgetClassGames();

// This run's file name in the class folder.
QString ThisRunsClassFile();

// The file layer the session and the tab "Klasse" use; tests put in one that hangs or is slow.
struct ClassFileLayer
{
    std::function<ClassWrite(const std::string& folder, ClassFileState& state,
                             const std::vector<ClassRecord>& records, char decimalSeparator)>
        Write = WriteClassFile;
    std::function<ClassFolderRead(const std::string& folder, ClassFolderCache* cache)> Read =
        ReadClassFolder;
    std::function<bool(const std::string& folder)> Writable; // may this user create files there
    // Whether the folder is there, as a folder.
    std::function<bool(const std::string& folder)> IsFolder;
    // Whether the run's file still holds what the run wrote there last.
    std::function<bool(const std::string& folder, const ClassFileState& state)> Holds =
        ClassFileHolds;
};
ClassFileLayer& ClassFiles();

// Runs job on a thread of its own that nobody waits for: a share that hangs holds only it.
void RunDetached(std::function<void()> job);
// Hands call to the window's thread unless the class threads were ended; from any thread.
void DeliverToWindowThread(std::function<void()> call);
// No result of a class thread reaches the program any more: called before the application
// object goes, while a thread may still hang on the share.
void EndClassThreads();

// Runs work on a thread of its own, then done with its result on the window's thread, unless
// context is gone by then. work must not throw.
template <typename Result>
void RunOffWindowThread(QObject* context, std::function<Result()> work,
                        std::function<void(Result)> done)
{
    RunDetached([context = QPointer<QObject>(context), work = std::move(work),
                 done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        DeliverToWindowThread([context, done = std::move(done), result] {
            if (context)
                done(std::move(*result));
        });
    });
}
