#include "ratios.h"

#include <cmath>

#include "core/number_text.h"
#include "measures/cp1252.h"

namespace {

const char* const NoValue = "\u2013";

// x = mantissa · 2^exponent with a whole mantissa of 24 bits (2^23 <= |mantissa| < 2^24).
long long Mantissa(float x, int& exponent)
{
    const float fraction = std::frexp(x, &exponent);
    exponent -= 24;
    return static_cast<long long>(std::ldexp(fraction, 24));
}

// scale · a / b in hundredths, rounded half away from zero, exactly for the two floats as they
// are; b is not 0 and the quotient below 10^15 in size.
long long QuotientHundredths(int scale, float a, float b)
{
    if (a == 0)
        return 0;
    int ea = 0;
    int eb = 0;
    const long long ma = Mantissa(a, ea);
    const long long mb = Mantissa(b, eb);
    const bool negative = (ma < 0) != (mb < 0);
    __int128 numerator = __int128(scale) * 100 * (ma < 0 ? -ma : ma);
    __int128 denominator = mb < 0 ? -mb : mb;
    const int shift = ea - eb;
    if (shift >= 0) {
        numerator <<= shift; // below 2^110: the quotient is below 10^15
    } else if (shift < -64) {
        return 0; // below a hundredth by far: the numerator stays below 2^38
    } else {
        denominator <<= -shift;
    }
    long long whole = static_cast<long long>(numerator / denominator);
    if ((numerator % denominator) * 2 >= denominator)
        ++whole;
    return negative ? -whole : whole;
}

// scale · a / b to two decimals, exactly; beyond what hundredths hold, the game's number text;
// "–" where b is 0 or the quotient leaves the float range.
std::string QuotientText(int scale, float a, float b, char decimalSeparator)
{
    if (b == 0)
        return NoValue;
    const long double quotient = static_cast<long double>(a) * scale / b;
    if (!std::isfinite(static_cast<float>(quotient)))
        return NoValue;
    if (std::fabs(quotient) >= 1e15L)
        return FormatNumberUtf8(static_cast<float>(quotient), decimalSeparator);
    return HundredthsText(QuotientHundredths(scale, a, b), decimalSeparator);
}

std::optional<float> Quotient(int scale, float a, float b)
{
    if (b == 0)
        return std::nullopt;
    const float quotient = static_cast<float>(static_cast<long double>(a) * scale / b);
    if (!std::isfinite(quotient))
        return std::nullopt;
    return quotient;
}

} // namespace

std::optional<float> SurplusValueRate(float m, float v)
{
    return Quotient(100, m, v);
}

std::optional<float> OrganicComposition(float c, float v)
{
    return Quotient(1, c, v);
}

std::string SurplusValueRateText(float m, float v, char decimalSeparator, bool percentSign)
{
    const std::string text = QuotientText(100, m, v, decimalSeparator);
    return text == NoValue || !percentSign ? text : text + " %";
}

std::string OrganicCompositionText(float c, float v, char decimalSeparator)
{
    return QuotientText(1, c, v, decimalSeparator);
}

std::string HundredthsText(long long hundredths, char decimalSeparator)
{
    const unsigned long long magnitude = hundredths < 0
                                             ? 0ULL - static_cast<unsigned long long>(hundredths)
                                             : static_cast<unsigned long long>(hundredths);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2)
        fraction.insert(0, 1, '0');
    return (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100) +
           Cp1252ToUtf8(std::string(1, decimalSeparator)) + fraction;
}
