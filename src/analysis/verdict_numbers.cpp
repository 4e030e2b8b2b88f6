// How the debrief writes its numbers and names.
#include "verdict_numbers.h"

#include "core/number_text.h"
#include "measures/cp1252.h"

namespace {

using Int128 = __int128;

Int128 Abs(Int128 x)
{
    return x < 0 ? -x : x;
}

std::string Digits(Int128 magnitude)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    return digits;
}

std::string Separator(char decimalSeparator)
{
    return Cp1252ToUtf8(std::string(1, decimalSeparator));
}

// x in hundredths, rounded half away from zero, in 128 bits: a rate can pass what 64 hold.
Int128 Hundredths(const Fraction& x)
{
    const Int128 scaled = Abs(x.Numerator) * 100;
    Int128 whole = scaled / x.Denominator;
    if ((scaled % x.Denominator) * 2 >= x.Denominator)
        ++whole;
    return x.Numerator < 0 ? -whole : whole;
}

// "-12,35"; never "-0,00".
std::string HundredthsText(Int128 hundredths, char sep)
{
    const Int128 magnitude = Abs(hundredths);
    std::string cents = Digits(magnitude % 100);
    if (cents.size() < 2)
        cents.insert(0, 1, '0');
    return (hundredths < 0 ? "-" : "") + Digits(magnitude / 100) + Separator(sep) + cents;
}

} // namespace

namespace debrief {

std::string DecimalText(const Fraction& x, char sep)
{
    return HundredthsText(Hundredths(x), sep);
}

std::string MagnitudeText(const Fraction& x, char sep)
{
    return HundredthsText(Abs(Hundredths(x)), sep);
}

std::string Percent(const Fraction& rate, char sep)
{
    return DecimalText(rate, sep) + " %";
}

// The two decimals show x exactly.
bool ShownExactly(const Fraction& x)
{
    return Abs(x.Numerator) * 100 % x.Denominator == 0;
}

// Both round to the same two decimals, though they differ.
bool DiffersBelowDisplay(const Fraction& a, const Fraction& b)
{
    return Compare(a, b) != 0 && Hundredths(a) == Hundredths(b);
}

// A value in millionths as the list writes such numbers: "3", "-0,3", "10,0001".
std::string MicroText(Micro x, char sep)
{
    const Int128 magnitude = Abs(x);
    std::string text = (x < 0 ? "-" : "") + Digits(magnitude / 1'000'000);
    std::string places = Digits(magnitude % 1'000'000);
    places.insert(0, std::size_t(ExactDecimals) - places.size(), '0');
    while (!places.empty() && places.back() == '0')
        places.pop_back();
    return places.empty() ? text : text + Separator(sep) + places;
}

std::string SignedMicroText(Micro x, char sep)
{
    return (x > 0 ? "+" : "") + MicroText(x, sep);
}

// A rate as the game computed it, where the amounts are not exact.
std::string GamePercent(float rate, char sep)
{
    return FormatNumberUtf8(rate, sep) + " %";
}

std::string Quoted(const std::string& utf8)
{
    return "„" + utf8 + "“";
}

std::string SetNames(const MeasureSet& set, const MeasureList& measures)
{
    std::string text;
    for (std::size_t i = 0; i < set.Measures.size(); ++i)
        text += (i == 0                         ? ""
                 : i + 1 == set.Measures.size() ? " und "
                                                : ", ") +
                Quoted(Cp1252ToUtf8(measures.Line(NameLine(set.Measures[i]))));
    return text;
}

// "m, c und v" of those that hold.
std::string Letters(const std::vector<const char*>& letters)
{
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i)
        text += (i == 0 ? "" : i + 1 == letters.size() ? " und " : ", ") + std::string(letters[i]);
    return text;
}

} // namespace debrief
