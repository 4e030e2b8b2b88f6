// The class folder: every run of the program writes its finished games to a file of its own
// there, and the class view reads all of them. No Qt.
#pragma once

#include <array>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_log.h"
#include "measures/measure_list.h"
#include "analysis/game_csv.h"

// A finished game with the list it was played with: "Standardliste 1a2b3c4d" or
// "eigene Liste 1a2b3c4d".
struct ClassRecord
{
    FinishedGame Game;
    std::string List;
};

// A game as read back from a class file. Texts in UTF-8 as written; numbers as texts, as the
// file shows them, and the rate as a number to sort by.
struct ClassGame
{
    std::string Name;
    std::array<std::string, 4> Measures;
    std::string m, c, v, Rate;
    double RateValue = 0;
    std::string Time;
    std::string ListKind;        // "Standardliste" or "eigene Liste"
    std::string ListFingerprint; // eight hexadecimal digits
    std::string File;            // the file it was read from, without its folder

    bool operator==(const ClassGame&) const = default;
};

inline constexpr const char* ListColumn = "Liste";
inline constexpr const char* StandardListKind = "Standardliste";
inline constexpr const char* OwnListKind = "eigene Liste";

// A short fingerprint of a list's lines: eight hexadecimal digits of a hash of every line
// ended by CR LF, as the list file holds them.
std::string ListFingerprint(const MeasureList& list);
// What the list column says: the kind, a blank and the fingerprint.
std::string ListColumnText(const MeasureList& list, bool standard);

// The games as a class file: the CSV of "Alle Spiele" with the list column added at the end.
std::string ClassCsv(const std::vector<ClassRecord>& records, char decimalSeparator);
// The games read back as a CSV of the same columns, for the teacher's own copy.
std::string ClassGamesCsv(const std::vector<ClassGame>& games);

// What one file gave.
struct ClassFileRead
{
    bool Ours = false;   // it starts with the header of a class file
    int SkippedRows = 0; // rows that could not be read; the rows after them were read
};
// Reads the rows of a class file's bytes into games; a malformed row is skipped.
ClassFileRead ParseClassCsv(std::string_view bytes, const std::string& fileName,
                            std::vector<ClassGame>& games);

// The name of a class file: "profitrate-<computer>-<user>-<start>-<process>-<random>.csv", the
// computer's and the user's names cut to letters, digits, "-" and "_" so no name can leave the
// folder. Computer, user, start time (to the millisecond) and process tell runs apart; the
// random part tells apart computers that were given the same name.
std::string ClassFileName(std::string_view computer, std::string_view user,
                          std::time_t startSeconds, int milliseconds, long process,
                          unsigned random);
// The name for this run, made from what the system tells.
std::string ThisRunsClassFileName();
inline constexpr std::string_view ClassFilePrefix = "profitrate-";
inline constexpr std::string_view ClassFileSuffix = ".csv";

// Replaces folder/fileName whole through the atomic write, so a reader sees the old or the new
// file. Fails with "Cannot create file %s" or "Stream write error".
void WriteClassFile(const std::string& folder, const std::string& fileName,
                    const std::vector<ClassRecord>& records, char decimalSeparator);

// Bounds on what a folder may cost.
inline constexpr std::size_t MaxClassFileSize = 1024 * 1024;
inline constexpr int MaxClassFolderFiles = 2000;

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
    int SkippedFiles = 0;         // other, broken, binary or too big files
    int SkippedRows = 0;          // rows skipped in files that were read
    bool TooManyFiles = false;    // only the first MaxClassFolderFiles entries were looked at

    bool operator==(const ClassFolderRead&) const = default;
};
// Reads every class file of the folder. Files whose name is not of a class file, foreign and
// broken files, and files over MaxClassFileSize are skipped and counted; the temporary files of
// saves under way and hidden files are passed over. Throws nothing.
ClassFolderRead ReadClassFolder(const std::string& folder);
