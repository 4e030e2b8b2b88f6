// The game played exactly for the amounts as a list writes them. Every amount is a decimal of at
// most six places and at most 10^9 in size, held as a whole number of millionths: sums are exact,
// and quotients compare exactly by cross products in 128 bits. The formula on screen keeps the
// game's single precision; directions, ties, places and guess judgements are decided here.
#pragma once

#include <optional>
#include <string>

#include "core/game.h"
#include "measures/measure_list.h"

// A value in millionths: 1'500'000 is 1,5.
using Micro = long long;

inline constexpr int ExactDecimals = 6;
inline constexpr Micro ExactAmountLimit = 1'000'000'000; // |amount| <= 10^9

struct ExactAmounts
{
    Micro dm = 0;
    Micro dc = 0;
    Micro dv = 0;
    bool operator==(const ExactAmounts&) const = default;
};

struct ExactValues
{
    Micro m = 0;
    Micro c = 0;
    Micro v = 0;
    bool Measure4Taken = false; // from measure 4 on, m and v stay 0 for the rest of the game
    bool operator==(const ExactValues&) const = default;
};

inline constexpr ExactValues ExactStart{2'000'000, 8'000'000, 2'000'000, false};

// An amount line as the game reads it (blanks, sign, digits with the separator, an optional
// exponent), exactly; nothing where the game cannot read it, where it has more than six decimal
// places or where it is beyond 10^9 in size.
std::optional<Micro> ExactAmount(const std::string& line, char decimalSeparator);

// The three amounts of measure n (1..18), or nothing where one of them is not exact (see above).
std::optional<ExactAmounts> ReadExactAmounts(const MeasureList& measures, int n,
                                             char decimalSeparator);

// The values after measure n, the measure-4 rule included.
ExactValues ExactNext(const ExactValues& before, int n, const ExactAmounts& amounts);

// A quotient held as an exact fraction with a positive denominator.
struct Fraction
{
    __int128 Numerator = 0;
    __int128 Denominator = 1;
};

// The rate m * 100 / (c + v), m/v * 100 and c/v; nothing where the divisor is 0.
std::optional<Fraction> ExactRate(const ExactValues& values);
std::optional<Fraction> ExactSurplusValueRate(const ExactValues& values);
std::optional<Fraction> ExactComposition(const ExactValues& values);

// -1, 0 or 1 as a is below, equal to or above b.
int Compare(const Fraction& a, const Fraction& b);
// Which way a quotient went from one value to the next.
Direction Change(const Fraction& from, const Fraction& to);

// The fraction in hundredths, rounded half away from zero, as the results window writes it with
// two decimals; a change is visible there exactly where these differ.
long long RoundedHundredths(const Fraction& x);
// The fraction as a long double, for charts and texts beyond two decimals.
long double ToLongDouble(const Fraction& x);
