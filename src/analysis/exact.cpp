/*
 * Reads the amount lines of a measure list as whole millionths and carries the game's values on
 * with them, without rounding. A line has to pass the game's own ParseAmount first; then its
 * digits are gathered again as an integer. Values go from one pick to the next through ExactNext,
 * and the ratios leave as fractions that are not reduced. Comparing and rounding them relies on
 * the positive denominator that Quotient sets up.
 */
#include "exact.h"

#include <cstdlib>
#include <exception>

#include "core/number_text.h"

namespace {

using Int128 = __int128;

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

Int128 Abs(Int128 x)
{
    return x < 0 ? -x : x;
}

std::optional<Fraction> Quotient(Int128 numerator, Int128 denominator)
{
    if (denominator == 0)
        return std::nullopt;
    // The sign moves to the numerator, so 5/-2 is held as -5/2; Compare would turn its answer
    // round for a negative denominator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Fraction{numerator, denominator};
}

} // namespace

std::optional<Micro> ExactAmount(const std::string& line, char decimalSeparator)
{
    // What the game cannot read is not an amount here either.
    try {
        // Called for its exceptions only. The scan below looks at the first character that is not
        // a blank without a check, so it relies on a blank line being refused here.
        ParseAmount(line, decimalSeparator);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::size_t i = line.find_first_not_of(' ');
    bool negative = false;
    if (line[i] == '+' || line[i] == '-')
        negative = line[i++] == '-';
    // The digits without the separator, and where the decimal point stands among them.
    std::string digits;
    while (i < line.size() && IsDigit(line[i]))
        digits += line[i++];
    // How many of the digits stand before the point: "12,5" gives the digits 125 and point 2.
    long long point = static_cast<long long>(digits.size());
    if (i < line.size() && line[i] == decimalSeparator) {
        ++i;
        while (i < line.size() && IsDigit(line[i]))
            digits += line[i++];
    }
    if (i < line.size() && (line[i] == 'E' || line[i] == 'e')) {
        ++i;
        bool down = false;
        if (i < line.size() && (line[i] == '+' || line[i] == '-'))
            down = line[i++] == '-';
        long long exponent = 0;
        // From 100'000 on, further digits are passed over but not counted, so the exponent stays
        // below a million and cannot overflow.
        for (; i < line.size() && IsDigit(line[i]); ++i)
            if (exponent < 100'000)
                exponent = exponent * 10 + (line[i] - '0');
        point += down ? -exponent : exponent;
    }
    // Leading zeros carry nothing; trailing zeros after the point neither.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    // "0,05" comes here as 005 with point 1 and leaves as 5 with point -1; the shift is then 4 and
    // the value 50'000.
    point -= static_cast<long long>(first);
    digits.erase(0, first);
    while (digits.back() == '0' && static_cast<long long>(digits.size()) > point)
        digits.pop_back();
    // digits × 10^(point − size) in millionths.
    const long long shift = point - static_cast<long long>(digits.size()) + ExactDecimals;
    // A negative shift means more than six decimals. With point at most 10 the value has at most
    // 16 digits, so the loops below cannot overflow.
    if (shift < 0 || point > 10)
        return std::nullopt;
    Int128 value = 0;
    for (const char ch : digits)
        value = value * 10 + (ch - '0');
    for (long long k = 0; k < shift; ++k)
        value *= 10;
    if (value > Int128(ExactAmountLimit) * 1'000'000)
        return std::nullopt;
    return static_cast<Micro>(negative ? -value : value);
}

std::optional<ExactAmounts> ReadExactAmounts(const MeasureList& measures, int n,
                                             char decimalSeparator)
{
    if (n < 1 || n > MeasureCount || measures.Count() < VAmountLine(n) + 1)
        return std::nullopt;
    const auto dm = ExactAmount(measures.Line(MAmountLine(n)), decimalSeparator);
    const auto dc = ExactAmount(measures.Line(CAmountLine(n)), decimalSeparator);
    const auto dv = ExactAmount(measures.Line(VAmountLine(n)), decimalSeparator);
    if (!dm || !dc || !dv)
        return std::nullopt;
    return ExactAmounts{*dm, *dc, *dv};
}

ExactValues ExactNext(const ExactValues& before, int n, const ExactAmounts& amounts)
{
    ExactValues next = before;
    // Set before the amounts are used, so measure 4 itself already clears m and v.
    next.Measure4Taken = n == 4 || before.Measure4Taken;
    if (next.Measure4Taken) {
        next.m = 0;
        next.v = 0;
        next.c += amounts.dc;
    } else {
        next.m += amounts.dm;
        next.c += amounts.dc;
        next.v += amounts.dv;
    }
    return next;
}

std::optional<Fraction> ExactRate(const ExactValues& values)
{
    // The millionths cancel out: the start gives 200'000'000 / 10'000'000, which is 20.
    return Quotient(Int128(values.m) * 100, Int128(values.c) + values.v);
}

std::optional<Fraction> ExactSurplusValueRate(const ExactValues& values)
{
    return Quotient(Int128(values.m) * 100, values.v);
}

std::optional<Fraction> ExactComposition(const ExactValues& values)
{
    return Quotient(values.c, values.v);
}

int Compare(const Fraction& a, const Fraction& b)
{
    // Both denominators are positive, so the cross products keep the order.
    const Int128 left = a.Numerator * b.Denominator;
    const Int128 right = b.Numerator * a.Denominator;
    return (left > right) - (left < right);
}

Direction Change(const Fraction& from, const Fraction& to)
{
    return static_cast<Direction>(Compare(to, from));
}

long long RoundedHundredths(const Fraction& x)
{
    const Int128 scaled = Abs(x.Numerator) * 100;
    Int128 whole = scaled / x.Denominator;
    // Rounding works on the size and the sign comes back last: 1/8 leaves 12 remainder 4 and
    // becomes 13, -1/8 becomes -13.
    if ((scaled % x.Denominator) * 2 >= x.Denominator)
        ++whole;
    return static_cast<long long>(x.Numerator < 0 ? -whole : whole);
}

long double ToLongDouble(const Fraction& x)
{
    return static_cast<long double>(x.Numerator) / static_cast<long double>(x.Denominator);
}
