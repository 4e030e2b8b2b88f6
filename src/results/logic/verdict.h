// The verdict on a game: its rate against the start and the possible, and which lever did most.
#pragma once

#include <string>

#include "analysis.h"
#include "core/game.h"

// Sentences in UTF-8; a part with nothing to say is empty.
struct Verdict
{
    std::string Result;     // the rate against the start
    std::string Best;       // the best and the worst set of the list
    std::string Place;      // the game's place among all sets
    std::string MainLever;  // the lever that moved the rate most
    std::string OtherLever; // the other one
    std::string Question;   // one question to think about
};

Verdict MakeVerdict(const Game& game, const Analysis& analysis, const MeasureList& measures,
                    char decimalSeparator);

// A count with the thousands separator that goes with the decimal separator: "3.060".
std::string CountText(int count, char decimalSeparator);
