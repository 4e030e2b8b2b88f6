// The state of one game and the profit-rate arithmetic m * 100 / (c + v).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measures/measure_list.h"

// The values of a game between two picks: a plain value that NextValues, the analysis and the
// history copy freely.
struct GameValues
{
    float m = 0;
    float c = 0;
    float v = 0;
    float Rate = 0;             // percent, as last computed
    bool Measure4Taken = false; // from measure 4 on, m and v stay 0 for the rest of the game
};

// The values after measure n with the amounts dm, dc, dv, the measure-4 rule included, in the
// game's precision. Returns null and sets after, or the fault's text (a zero divisor, an
// overflow) and leaves after as it was. Throws nothing, so whole lists of games can be played.
const char* NextValues(const GameValues& before, int n, float dm, float dc, float dv,
                       GameValues& after);

// Which way a value went in a step, or which way a player guessed it would go.
enum class Direction
{
    Falls = -1,
    Stays = 0,
    Rises = 1
};

// Which way the rate m / (c + v) went from one state to the next, exactly for the amounts a list
// holds: the sign of the difference of the two quotients from cross products in extended
// precision, not from the rounded rates.
Direction RateDirection(const GameValues& from, const GameValues& to);

// One completed pick as the formula showed it.
struct Pick
{
    int Measure = 0;  // 1..18
    std::string Name; // the measure's name line in UTF-8
    float dm, dc, dv; // the amounts as read, before the measure-4 rule
    GameValues After; // m, c, v and the rate after the pick
    // Which way the rate went: exactly for the amounts as written where exact.h can hold them,
    // otherwise from the game's own sums.
    Direction Effect = Direction::Stays;
    std::optional<Direction> Prediction; // the player's guess before it, where one was asked
};

class Game
{
public:
    static constexpr GameValues Start{2, 8, 2, 20, false};

    // Starts a game at m = 2, c = 8, v = 2 with the fixed start texts; Rate keeps its value.
    void NewGame();

    // Reads and converts the three amounts of measure n (1..18), then applies the measure, counts
    // the pick and notes it in History(). Any failure leaves the whole state as it was.
    // The player's guess, where one was asked for, is kept with the pick.
    void TakeMeasure(int n, const MeasureList& measures, char decimalSeparator,
                     std::optional<Direction> prediction = std::nullopt);

    // Applies one measure with the measure-4 rule and produces the three formula texts. A pick
    // that would divide by zero or overflow fails and changes nothing.
    void ApplyMeasure(int n, float dm, float dc, float dv, char decimalSeparator);

    // Ends the game under way without a score: no pick counts until the next NewGame.
    void Abandon() { running_ = false; }

    bool Finished() const { return running_ && picks_ >= 4; }

    float m() const { return values_.m; }
    float c() const { return values_.c; }
    float v() const { return values_.v; }
    float Rate() const { return values_.Rate; }
    int Picks() const { return picks_; }
    bool Running() const { return running_; }
    bool Measure4Taken() const { return values_.Measure4Taken; }

    // The formula texts in UTF-8.
    const std::string& MText() const { return mText_; }
    const std::string& CvText() const { return cvText_; }
    const std::string& RateText() const { return rateText_; }
    // The completed picks of the current game, first pick first.
    const std::vector<Pick>& History() const { return history_; }

private:
    // Which way the rate goes with measure n after the picks so far, exactly for the amounts as
    // written; nothing where they are not exact or a rate has no divisor.
    std::optional<Direction> ExactEffect(int n, const MeasureList& measures,
                                         char decimalSeparator) const;

    GameValues values_; // changed only by NewGame and by a pick that succeeds
    int picks_ = 0;
    bool running_ = false;
    std::string mText_;
    std::string cvText_;
    std::string rateText_;
    std::vector<Pick> history_;
};
