// The verdict on a game: what each pick did in its own step, the whole game in the two ratios,
// its place against every possible set, and questions that fit what happened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis.h"
#include "core/game.h"

// One pick's own step, from the values before it to those after it. The directions are exact
// for the amounts a list holds, so a guess made before the pick can be set beside them.
struct Step
{
    int Measure = 0;
    Direction Rate = Direction::Stays;
    // m/v and c/v; nothing where v is 0 before or after the pick.
    std::optional<Direction> SurplusRate;
    std::optional<Direction> Composition;
    std::string Line; // "2. „Arbeitstag verlängern“: m +2, c +2 → Profitrate …"
    // The player's guess before the pick, where one was asked; the line then says it and
    // whether it was right, which it is exactly where it equals Rate.
    std::optional<Direction> Prediction;
};

// Sentences in UTF-8; a part with nothing to say is empty.
struct Verdict
{
    std::string Result;      // the rate against the start
    std::string Best;        // after a game: the best rate and the game's place
    std::string BestSet;     // after a game: the best and the worst sets, on demand
    std::string Counts;      // how many sets beat the start, how many cannot be played
    std::vector<Step> Steps; // one per pick, in the order played
    // Where guesses were asked: "3 von 4 richtig geschätzt.", then why the rate went the other
    // way in each step that was guessed wrong.
    std::vector<std::string> Predictions;
    std::vector<std::string> Whole;     // the two ratios at the start and now, and their rule
    std::vector<std::string> Questions; // questions that fit this game

    // Every line the window shows, in order, each holding one or more whole sentences; the
    // best and the worst set only where asked for.
    std::vector<std::string> Lines(bool withBestSet = false) const;
};

// Before the fourth pick no best or worst set and no place is told.
Verdict MakeVerdict(const Game& game, const Analysis& analysis, const MeasureList& measures,
                    char decimalSeparator);

// "steigt", "bleibt gleich", "sinkt": a guess as the player chose it.
const char* PredictionWord(Direction direction);

// A count with the thousands separator that goes with the decimal separator: "3.060".
std::string CountText(int count, char decimalSeparator);
