// The class folder: every run of the program writes its finished games to a file of its own
// there, and the class view reads all of them. No Qt.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/game_csv.h"
#include "analysis/verdict.h"
#include "core/game_log.h"
#include "measures/measure_list.h"

// A finished game with the list it was played with: "Standardliste 1a2b3c4d" or
// "eigene Liste 1a2b3c4d".
struct ClassRecord
{
    FinishedGame Game;
    std::string List;
    std::string Computer; // ComputerLabel() of the computer it was played on
};

// A game as read back from a class file. Texts in UTF-8 as written; numbers as texts, as the
// file shows them, and the rate as a number to sort by.
struct ClassGame
{
    std::string Name;
    std::array<std::string, 4> Measures;
    std::string m, c, v, Rate;
    std::string SurplusRate, Composition; // m/v in % and c/v; empty where the file has none
    double RateValue = 0;
    std::string Time;
    std::string ListKind;        // "Standardliste" or "eigene Liste"
    std::string ListFingerprint; // eight hexadecimal digits
    std::string Computer;        // four hexadecimal digits; empty in files of before
    std::string File;            // the file it was read from, without its folder
    // Per pick: the guess of the rate's way, where one was asked, and the way it went; nothing
    // in a file written before the guesses were recorded.
    std::array<std::optional<Direction>, 4> Predictions{};
    std::array<std::optional<Direction>, 4> Effects{};
    std::string Player; // the name as the class view shows it; set by SummarizeClass
    // Its m, c, v or rate do not follow from its four measures with the list it names, though
    // that list is at hand: shown, marked, and never counted for the class. Set by
    // CheckClassGames.
    bool Mismatch = false;

    bool operator==(const ClassGame&) const = default;
};

inline constexpr const char* ListColumn = "Liste";
inline constexpr const char* ComputerColumn = "Computer";
inline constexpr const char* PredictionColumn = "Schätzung"; // "Schätzung 1" … "Schätzung 4"
inline constexpr const char* EffectColumn = "Wirkung";       // "Wirkung 1" … "Wirkung 4"
inline constexpr const char* StandardListKind = "Standardliste";
inline constexpr const char* OwnListKind = "eigene Liste";

// A short fingerprint of a list's lines: eight hexadecimal digits of a hash of every line
// ended by CR LF, as the list file holds them.
std::string ListFingerprint(const MeasureList& list);
// What the list column says: the kind, a blank and the fingerprint.
std::string ListColumnText(const MeasureList& list, bool standard);

// A short label of the computer, the same on every run there: four hexadecimal digits of a hash
// of hostName, the first a letter. It tells two computers apart and names neither.
std::string ComputerLabel(std::string_view hostName);

// The games as a class file: the CSV of "Alle Spiele" with the list and the computer columns
// added, then per pick the guess and the way the rate went. Files of before end with the list
// column; they are read as well.
// With a run id, a line "Programmlauf;<run id>" follows the header: the run knows its file by
// it, and a reader counts the games of two files with one id once. Readers of before skip that
// line as one they cannot read and read the games.
// In both files a cell that is text, or not a plain number, gets an apostrophe before a leading
// "=", "+", "-", "@", tab or CR, so that no spreadsheet takes it for a formula.
std::string ClassCsv(const std::vector<ClassRecord>& records, char decimalSeparator,
                     const std::string& runId = {});
inline constexpr std::string_view RunIdKey = "Programmlauf;";
// The games read back as a CSV of the same columns, for the teacher's own copy; the numbers as
// the games hold them.
std::string ClassGamesCsv(const std::vector<ClassGame>& games);

// Bounds on what a folder may cost: memory grows with the games shown, never with the bytes.
inline constexpr std::size_t MaxClassFileSize = 1024 * 1024;
inline constexpr int MaxClassFolderFiles = 2000;      // class files read
inline constexpr int MaxClassFolderEntries = 100'000; // entries looked at, of any kind
inline constexpr std::size_t MaxClassFileGames = 10'000;
inline constexpr std::size_t MaxClassGames = 100'000;  // in all files together
inline constexpr std::size_t MaxClassTextLength = 100; // characters of a name or measure
inline constexpr double MaxClassNumber = 1e12;         // largest amount or rate read
// Temporary files of writes older than this were left by a write that died; readers remove them.
inline constexpr int DeadTemporaryAge = 3600; // seconds

// What one file gave.
struct ClassFileRead
{
    bool Ours = false;   // it starts with the header of a class file
    int SkippedRows = 0; // rows that could not be read; the rows after them were read
    bool Cut = false;    // rows after the maxGames-th were left out
    std::string RunId;   // of the run that wrote it; empty in files of before
};
// Reads the rows of a class file's bytes into games, at most maxGames of them; a malformed row,
// a number outside +-MaxClassNumber and a time not of the form "16.12.2026 07:01" are skipped.
// Numbers are read with either decimal separator, whatever the writer's; an m/v or c/v that is
// no number is left empty.
// Control, zero-width and direction characters are taken out of names and measures (the name
// field cannot produce them; in a file they would hide a line break, a second "Anna" or a name
// shown backwards). Names and measures longer than MaxClassTextLength characters are then cut
// and end with "…".
ClassFileRead ParseClassCsv(std::string_view bytes, const std::string& fileName,
                            std::vector<ClassGame>& games,
                            std::size_t maxGames = MaxClassFileGames);

// The name of a class file: "profitrate-<32 hexadecimal digits>.csv", random, so it tells
// nothing of the computer, the user or the time, and no other run picks it.
std::string NewClassFileName();
// The id of a run in its class file: 32 random hexadecimal digits.
std::string NewRunId();
inline constexpr std::string_view ClassFilePrefix = "profitrate-";
inline constexpr std::string_view ClassFileSuffix = ".csv";
// Marks the temporary file of a write: "<file name>.tmp-<random>".
inline constexpr std::string_view ClassTemporaryMark = ".tmp-";

// This run's file in the class folder. The run knows its file by what it wrote there, its run
// id, never by the owner, inode or time the system reports: a school share may report another
// owner, number the files anew or set the time when the file is closed.
struct ClassFileState
{
    std::string FileName = NewClassFileName();
    std::string RunId = NewRunId();
    // A hash of the bytes this run wrote there last; 0 before the first write.
    unsigned long long Written = 0;
};

enum class ClassWrite
{
    Written, // under the name as before
    NewName  // something not this run's stood at its name and was left alone; a new name was taken
};
// Writes all records as this run's file in folder: to a new temporary file created there
// (never through a link, never an existing file), flushed, then renamed over the run's file
// within the folder. What stands at the run's name must be a regular file holding this run's
// id, read through a descriptor that follows no link, or nothing; anything else (a link,
// another's file, a folder) stays as it is, and the games go to a file of a new name in state.
// Where the folder refuses the rename over the run's own file (a sticky folder, where a copy of
// it is another's), a new name is taken too. Fails with "Cannot create file %s" or "Stream
// write error"; state is kept then.
ClassWrite WriteClassFile(const std::string& folder, ClassFileState& state,
                          const std::vector<ClassRecord>& records, char decimalSeparator);

// Whether the run's file in folder still holds exactly what the run wrote there last: false
// where it was removed, replaced or changed since, and where the folder cannot be read. May
// wait on a share that hangs.
bool ClassFileHolds(const std::string& folder, const ClassFileState& state);

// What the last read of a folder found in each of its class files, so that the next read opens
// only those whose size, time or identity changed.
struct ClassFolderCache
{
    struct File
    {
        unsigned long long Device = 0, Inode = 0;
        long long Size = 0, Modified = 0, Changed = 0; // nanoseconds for the times
        bool Ours = false;
        // The run id, or for a file of before a hash of its bytes: files of one key hold the
        // same games, and only the biggest of them is read.
        std::string Key;
        bool Parsed = false;   // Read and Games are of its rows
        std::size_t Limit = 0; // the most games it was read with
        ClassFileRead Read;
        std::vector<ClassGame> Games;
    };
    std::string Folder;
    std::vector<std::pair<std::string, File>> Files; // by name
};

struct ClassFolderRead
{
    enum class Folder
    {
        Read,
        Missing,   // not there, or not a folder
        Unreadable // there, but cannot be listed
    };
    Folder State = Folder::Read;
    std::vector<ClassGame> Games; // in the order of the files' names, then of their rows
    int FilesRead = 0;            // class files read
    int SkippedFiles = 0;         // other, empty, broken, binary or too big files
    int Copies = 0;               // links to or copies of another class file, counted once
    int SkippedRows = 0;          // rows skipped in files that were read
    bool TooManyFiles = false;    // more than MaxClassFolderFiles class files, or entries
    bool TooManyGames = false;    // games beyond the bounds per file or in all were left out
    int RemovedTemporaries = 0;   // temporary files of dead writes removed

    bool operator==(const ClassFolderRead&) const = default;
};
// Reads every class file of the folder, by name, until MaxClassFolderFiles files with games are
// read or MaxClassGames games are kept. Files whose name is not of a class file, empty, foreign
// and broken files, and files over MaxClassFileSize are skipped and counted, and count toward
// no bound. A file is read once: a second link to it (the same device and inode), and a copy
// (the same run id, or for files of before the same bytes) count as copies, and of the files
// of one run id only the biggest is read. Hidden files are passed over, and temporary files of
// writes are removed where they are older than DeadTemporaryAge. With a cache, files unchanged
// since the last read are taken from it; the cache holds no more games than the read gives.
// Throws nothing: where memory runs out, what was read so far is returned.
ClassFolderRead ReadClassFolder(const std::string& folder, ClassFolderCache* cache = nullptr);
