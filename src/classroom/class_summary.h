// What the class view shows of a class folder's games, measured against the list of this run.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "classroom/class_file.h"
#include "measures/measure_list.h"

struct ClassSummary
{
    std::vector<ClassGame> Games;       // played with this list, highest rate first
    std::vector<ClassGame> OtherList;   // played with another list, highest rate first
    std::vector<ClassGame> PlayersBest; // each name's best game with this list, highest first
    std::array<std::string, MeasureCount> MeasureNames; // UTF-8, measure n at n - 1
    std::array<int, MeasureCount> Picks{};              // how often each measure was picked
    int TriedSets = 0; // different sets of four measures among Games
    // The sentences under the table, one a line: the class's best set, the best possible one,
    // how many sets were tried.
    std::vector<std::string> Sentences;
};

// Sorts and counts the games; those whose list column names another list go apart. Where the list's
// names are not all different, games cannot be told apart by set, and the count of sets is left
// out.
ClassSummary SummarizeClass(std::vector<ClassGame> games, const MeasureList& list,
                            char decimalSeparator);
