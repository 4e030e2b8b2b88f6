// How well a class guessed the effect of each measure on the profit rate before picking it, from
// the guesses recorded in the class files. No Qt.
#pragma once

#include <string>
#include <vector>

#include "classroom/class_file.h"
#include "measures/measure_list.h"

struct MeasureGuesses
{
    std::string Name; // UTF-8
    int Guessed = 0;  // picks of it with a guess
    int Right = 0;    // of those, guessed the way the rate went in that pick's own step

    bool operator==(const MeasureGuesses&) const = default;
};

struct ClassPredictions
{
    // Every measure guessed at least once: first those of the list in its order, then others.
    std::vector<MeasureGuesses> Measures;
    // Those most often guessed wrong, the largest share of wrong guesses first, then the most
    // wrong guesses; at most MostMisjudgedCount, none guessed right every time.
    std::vector<MeasureGuesses> MostMisjudged;
    // The lines the tab shows: one per measure, then the most misjudged; empty without guesses.
    std::vector<std::string> Lines;
};
inline constexpr std::size_t MostMisjudgedCount = 3;

// Counts the guesses of games, which were played with list.
ClassPredictions SummarizePredictions(const std::vector<ClassGame>& games, const MeasureList& list);
