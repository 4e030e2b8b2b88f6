/*
 * Carries m, c and v from pick to pick, works out the rate and builds the formula texts.
 * TakeMeasure reads a measure's amounts, lets ApplyMeasure move the values on through NextValues,
 * and then records which way the rate went. That direction comes from replaying the history in
 * exact arithmetic, with the single-precision values as the fallback. An arithmetic fault is found
 * before the game's members are written, so such a pick changes nothing.
 */
#include "game.h"

#include <cmath>
#include <stdexcept>

#include "exact.h"
#include "measures/cp1252.h"
#include "number_text.h"

namespace {

// "x + d", "x - |d|" or "x" alone for a zero amount.
std::string AmountTerm(float x, float d, char decimalSeparator)
{
    if (d < 0)
        return FormatNumberUtf8(x, decimalSeparator) + " - " +
               FormatNumberUtf8(-d, decimalSeparator);
    if (d > 0)
        return FormatNumberUtf8(x, decimalSeparator) + " + " +
               FormatNumberUtf8(d, decimalSeparator);
    return FormatNumberUtf8(x, decimalSeparator);
}

} // namespace

const char* NextValues(const GameValues& before, int n, float dm, float dc, float dv,
                       GameValues& after)
{
    // All work is done on a copy, so an early return leaves after untouched, and before and after
    // may even be the same object.
    GameValues next = before;
    // The flag is carried along once set, so later picks also lose their dm and dv while dc still
    // counts. From 2, 8, 2, measure 4 with dc = 1 gives m = 0, c = 9, v = 0 and a rate of 0.
    next.Measure4Taken = n == 4 || before.Measure4Taken;
    if (next.Measure4Taken) {
        next.m = 0;
        next.v = 0;
        dm = 0;
        dv = 0;
    }
    // Each sum is exact in extended precision and rounded once to single.
    const auto store = [](long double value, float& target) {
        target = static_cast<float>(value);
        return !std::isinf(target);
    };
    if (!store(static_cast<long double>(next.m) + dm, next.m) ||
        !store(static_cast<long double>(next.c) + dc, next.c) ||
        !store(static_cast<long double>(next.v) + dv, next.v))
        return "Floating point overflow";

    // Product and sum stay in extended precision; only the quotient is rounded to single.
    const long double numerator = static_cast<long double>(next.m) * 100;
    const long double denominator = static_cast<long double>(next.c) + next.v;
    // Tested before dividing, because the overflow check in store looks only for infinity and
    // would let the NaN of 0 / 0 through. The 0 / 0 case can arise after measure 4, when c alone
    // is the divisor and falls to 0.
    if (denominator == 0)
        return numerator == 0 ? "Invalid floating point operation"
                              : "Floating point division by zero";
    if (!store(numerator / denominator, next.Rate))
        return "Floating point overflow";
    after = next;
    return nullptr;
}

void Game::NewGame()
{
    values_.m = Start.m;
    values_.c = Start.c;
    values_.v = Start.v;
    // Left set, it would make the next pick zero m and v again.
    values_.Measure4Taken = false;
    mText_ = "2";
    cvText_ = "8  +  2";
    rateText_ = " = 20 %";
    picks_ = 0;
    running_ = true;
    // ExactEffect replays the history from the start values, so picks of an earlier game must not
    // remain in it.
    history_.clear();
}

Direction RateDirection(const GameValues& from, const GameValues& to)
{
    const auto sign = [](long double x) {
        return (x > 0) - (x < 0);
    };
    const long double d0 = static_cast<long double>(from.c) + from.v;
    const long double d1 = static_cast<long double>(to.c) + to.v;
    // The factor 100 is left out, as it does not change the sign. From 2 / (8 + 2) to 3 / (8 + 4)
    // the cross products give 3 * 10 - 2 * 12 = 6, so the rate rises. Multiplying by a negative
    // divisor turns the comparison round, which the signs of d0 and d1 undo.
    const int change =
        sign(static_cast<long double>(to.m) * d0 - from.m * d1) * sign(d0) * sign(d1);
    // Relies on Falls, Stays and Rises being -1, 0 and 1.
    return static_cast<Direction>(change);
}

void Game::TakeMeasure(int n, const MeasureList& measures, char decimalSeparator,
                       std::optional<Direction> prediction)
{
    // The amounts and the name are read before the game changes, so a failure while reading them
    // leaves it as it was.
    const float dm = ParseAmount(measures.Line(MAmountLine(n)), decimalSeparator);
    const float dc = ParseAmount(measures.Line(CAmountLine(n)), decimalSeparator);
    const float dv = ParseAmount(measures.Line(VAmountLine(n)), decimalSeparator);
    Pick pick{n, Cp1252ToUtf8(measures.Line(NameLine(n))), dm, dc, dv, {}, {}, {}};
    // Copied because ApplyMeasure overwrites values_, and the fallback direction needs both
    // states.
    const GameValues before = values_;
    ApplyMeasure(n, dm, dc, dv, decimalSeparator);
    pick.After = values_;
    // Must run before the pick joins the history: ExactEffect adds measure n itself after the
    // replay and would otherwise count it twice.
    pick.Effect =
        ExactEffect(n, measures, decimalSeparator).value_or(RateDirection(before, pick.After));
    pick.Prediction = prediction;
    history_.push_back(std::move(pick));
    ++picks_;
}

std::optional<Direction> Game::ExactEffect(int n, const MeasureList& measures,
                                           char decimalSeparator) const
{
    // The picks so far played again exactly; four at most.
    ExactValues values = ExactStart;
    for (const Pick& pick : history_) {
        // The amounts are read again from the list by measure number, not taken from the stored
        // floats, so the same list has to be passed throughout a game.
        const auto amounts = ReadExactAmounts(measures, pick.Measure, decimalSeparator);
        if (!amounts)
            return std::nullopt;
        values = ExactNext(values, pick.Measure, *amounts);
    }
    const auto amounts = ReadExactAmounts(measures, n, decimalSeparator);
    if (!amounts)
        return std::nullopt;
    const auto from = ExactRate(values);
    const auto to = ExactRate(ExactNext(values, n, *amounts));
    // A rate missing on either side leaves nothing to compare, and TakeMeasure falls back on
    // RateDirection.
    if (!from || !to)
        return std::nullopt;
    return Change(*from, *to);
}

void Game::ApplyMeasure(int n, float dm, float dc, float dv, char decimalSeparator)
{
    GameValues after;
    if (const char* fault = NextValues(values_, n, dm, dc, dv, after))
        throw std::runtime_error(fault);

    // The terms show the values before the pick and the amounts, both after the measure-4 rule.
    const bool zeroed = after.Measure4Taken;
    mText_ = AmountTerm(zeroed ? 0 : values_.m, zeroed ? 0 : dm, decimalSeparator);
    cvText_ = AmountTerm(values_.c, dc, decimalSeparator) + "   +   " +
              AmountTerm(zeroed ? 0 : values_.v, zeroed ? 0 : dv, decimalSeparator);
    // Assigned between the texts on purpose: the terms above need the old values, the rate text
    // below the new one.
    values_ = after;
    rateText_ = " = " + FormatNumberUtf8(values_.Rate, decimalSeparator) + " %";
}
