// What the class view shows of a class folder's games, measured against the list of this run.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "classroom/class_file.h"
#include "measures/measure_list.h"

// What the charts and the sentences count, of all games or of each player's best.
struct ClassCounts
{
    std::array<int, MeasureCount> Picks{}; // how often each measure was picked
    int TriedSets = 0;                     // different sets of four measures
    // The sentences under the table, one a line: the class's best set, how many sets were tried.
    std::vector<std::string> Sentences;
    // The best possible set of the list, told only when asked for; empty where the class found it.
    std::string BestPossible;
};

struct ClassSummary
{
    std::vector<ClassGame> Games;       // played with this list, highest rate first
    std::vector<ClassGame> OtherList;   // played with another list, or not matching their
                                        // list (Mismatch), highest rate first
    std::vector<ClassGame> PlayersBest; // each player's best game with this list, highest first
    std::array<std::string, MeasureCount> MeasureNames; // UTF-8, measure n at n - 1
    ClassCounts All;                                    // of Games
    ClassCounts Best;                                   // of PlayersBest
};

// Sorts and counts the games; those whose list column names another list, and those marked as
// not matching their list, go apart and count for nothing. A player is
// a name, compared without blanks around it and without regard to case, on one computer; where
// computers share a name, Player says which computer by its label ("Max (Computer a1b2)"), else
// it is the name.
// Numbers are written again with decimalSeparator, whichever separator the file had. Where the
// list's names are not all different, games cannot be told apart by set, and the count of sets
// is left out.
ClassSummary SummarizeClass(std::vector<ClassGame> games, const MeasureList& list,
                            char decimalSeparator);

// The number text with decimalSeparator as its separator: "83.33" gives "83,33" for ','.
std::string WithSeparator(std::string number, char decimalSeparator);
