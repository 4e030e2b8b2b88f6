// The two ratios of the profit rate: the rate of surplus value m/v and the organic composition
// c/v, and how much of a change of the rate each of them made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/game.h"

// m/v in percent and c/v, or nothing where v is 0 or the quotient leaves the float range.
std::optional<float> SurplusValueRate(float m, float v);
std::optional<float> OrganicComposition(float c, float v);

// Their texts in UTF-8, rounded to two decimals from the exact quotient: "133,33 %" for 4/3 and
// "4,00"; "–" without a value. m/v without the percent sign where a column names the unit.
std::string SurplusValueRateText(float m, float v, char decimalSeparator, bool percentSign = true);
std::string OrganicCompositionText(float c, float v, char decimalSeparator);

// A value in hundredths, rounded half away from zero; a value within a relative 1e-9 of a half
// counts as the half, so that a result exact in fractions rounds the same way.
long long Hundredths(long double x);
// Hundredths as a text with two decimals in UTF-8: "-12,35"; never "-0,00".
std::string HundredthsText(long long hundredths, char decimalSeparator);

// The change of the rate 100 * m / (c + v) between two states, split between the ratios. With
// e = m/v, q = c/v and r(e, q) = 100 e / (q + 1), the share of m/v is the mean over both orders,
// (r(e1, q0) - r(e0, q0) + r(e1, q1) - r(e0, q1)) / 2; the share of c/v is the rest, so the two
// add up to the change for any m.
struct RateShares
{
    long double Surplus = 0;     // of m/v, in percentage points
    long double Composition = 0; // of c/v
};
// Nothing where v or c + v is 0 in either state, where the ratios are not defined.
std::optional<RateShares> ShareOfChange(const GameValues& from, const GameValues& to);

// The split of each pick's own change, from the values before it to those after it; nothing for
// a pick where it is not defined.
std::vector<std::optional<RateShares>> ShareOfEachPick(const Game& game);
