// The class folder of this run: where it is remembered, the "--klasse" argument, and the
// writing of every finished game to this run's own file there.
#pragma once

#include <QString>
#include <QStringList>

#include "core/game_log.h"
#include "measures/measure_list.h"

// The class folder from the user's settings; empty where none was chosen.
QString ClassFolder();
// Remembers folder for this run and the next ones; an empty folder ends the class mode.
void SetClassFolder(const QString& folder);

// Takes "--klasse ORDNER" or "--klasse=ORDNER" from the program's arguments and remembers the
// folder as an absolute path. Tells the user where the folder is missing after it. Also fixes
// the name of this run's class file, which holds the start time.
void TakeClassFolderArgument(const QStringList& arguments);

// Keeps a game that has just finished, played with list, and, with a class folder, writes all
// games of this run to its file there. Where that fails, the games stay kept for the next write
// and the user is told once, at the first failed write since the last one that succeeded.
void RecordClassGame(const FinishedGame& game, const MeasureList& list, char decimalSeparator);

// Forgets the games kept so far and any failed write, as at the start of a run (for the tests).
void ForgetClassGames();

// This run's file name in the class folder.
QString ThisRunsClassFile();
