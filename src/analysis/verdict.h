// The verdict on a game: its result and place first, one short line per pick with the reason
// behind it on demand, then the whole game in its two ratios and questions that fit it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis.h"
#include "core/game.h"

// One pick's own step, from the values before it to those after it, decided for the amounts as
// the list writes them.
struct Step
{
    int Measure = 0;
    // Which way the rate went; nothing where the list's amounts are not exact (see exact.h).
    std::optional<Direction> Rate;
    // The rate changed by less than the two decimals show.
    bool BelowDisplay = false;
    // m/v and c/v; nothing where v is 0 before or after the pick, or the amounts are not exact.
    std::optional<Direction> SurplusRate;
    std::optional<Direction> Composition;
    // The player's guess before the pick, where one was asked, and whether it was right: where
    // it is the way the rate went, or "bleibt gleich" where the change is below the display.
    // Nothing where the amounts are not exact.
    std::optional<Direction> Prediction;
    std::optional<bool> Right;
    std::string Line;   // "1. „Löhne senken“: Profitrate 20,00 % → 33,33 %, sie stieg."
    std::string Reason; // why, on demand: the sum to check in the table, then the two ratios
};

// Sentences in UTF-8; a part with nothing to say is empty.
struct Verdict
{
    std::string Result;                 // the rate against the start
    std::string Place;                  // after a game: its place with the ties, and the best rate
    std::string Guesses;                // where guesses were asked: "3 von 4 richtig geschätzt."
    std::vector<Step> Steps;            // one per pick, in the order played
    std::string BestSet;                // after a game: the best and the worst sets, on demand
    std::string Counts;                 // how many sets beat the start, how many cannot be played
    std::vector<std::string> Whole;     // the two ratios at the start and now, the rule, the theory
    std::vector<std::string> Questions; // questions that fit this game

    // Every line the window shows, in order, each holding one or more whole sentences: the
    // result, the place and the guesses first, then each pick with its reason where asked for,
    // the best and the worst set where asked for, and the rest.
    std::vector<std::string> Lines(bool withBestSet = false, bool withReasons = false) const;
    // How many of the first Lines() make the headline, which must be in sight at once.
    std::size_t HeadlineCount() const;
};

// The fingerprint (ListFingerprint) of the list this program ships, standardliste.txt as
// tools/make_standardliste.py writes it.
inline constexpr const char* ShippedListFingerprint = "bd8b4c5f";

// Before the fourth pick no best or worst set and no place is told. shippedList: the game was
// played with the shipped list, whose measure 4 is explained by Marx's theory; any other list's
// measure 4 only by the game's rule.
Verdict MakeVerdict(const Game& game, const Analysis& analysis, const MeasureList& measures,
                    char decimalSeparator, bool shippedList = false);

// "steigt", "bleibt gleich", "sinkt": a guess as the player chose it.
const char* PredictionWord(Direction direction);

// A count with the thousands separator that goes with the decimal separator: "3.060".
std::string CountText(int count, char decimalSeparator);
