// How the debrief writes its numbers and names: exact fractions to two decimals as the results
// window shows them, amounts as the list writes them, names in German quotes.
#pragma once

#include <string>
#include <vector>

#include "analysis.h"
#include "core/exact.h"

namespace debrief {

// x to two decimals, rounded half away from zero: "-12,35", never "-0,00".
std::string DecimalText(const Fraction& x, char sep);
// |x| to two decimals.
std::string MagnitudeText(const Fraction& x, char sep);
// "33,33 %".
std::string Percent(const Fraction& rate, char sep);
// The two decimals show x exactly.
bool ShownExactly(const Fraction& x);
// Both round to the same two decimals, though they differ.
bool DiffersBelowDisplay(const Fraction& a, const Fraction& b);
// A value in millionths as the list writes such numbers: "3", "-0,3", "10,0001"; signed: "+3".
std::string MicroText(Micro x, char sep);
std::string SignedMicroText(Micro x, char sep);
// A rate as the game computed it, where the amounts are not exact.
std::string GamePercent(float rate, char sep);
// „name“.
std::string Quoted(const std::string& utf8);
// The set's names, quoted: „A“, „B“, „C“ und „D“.
std::string SetNames(const MeasureSet& set, const MeasureList& measures);
// "m, c und v" of those that hold.
std::string Letters(const std::vector<const char*>& letters);

} // namespace debrief
