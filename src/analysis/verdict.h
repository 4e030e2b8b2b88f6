// The verdict on a game: its rate against the start and the possible, what each ratio did to it,
// and questions fitted to the picks.
#pragma once

#include <string>
#include <vector>

#include "analysis.h"
#include "core/game.h"

// Sentences in UTF-8; a part with nothing to say is empty.
struct Verdict
{
    std::string Result;                 // the rate against the start
    std::string Best;                   // after a game: the best rate and the game's place
    std::string BestSet;                // after a game: the best and the worst set, on demand
    std::string Counts;                 // how many sets beat the start, how many cannot be played
    std::vector<std::string> Levers;    // what m/v and c/v did to the rate, larger share first
    std::vector<std::string> Questions; // questions to think about

    // Every line the window shows, in order, each holding one or more whole sentences; the
    // best and the worst set only where asked for.
    std::vector<std::string> Lines(bool withBestSet = false) const;
};

// Before the fourth pick no best or worst set and no place is told.
Verdict MakeVerdict(const Game& game, const Analysis& analysis, const MeasureList& measures,
                    char decimalSeparator);

// A count with the thousands separator that goes with the decimal separator: "3.060".
std::string CountText(int count, char decimalSeparator);
