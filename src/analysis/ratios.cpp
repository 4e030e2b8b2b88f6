#include "ratios.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "measures/cp1252.h"

namespace {

const char* const NoValue = "\u2013";

std::optional<long double> Quotient(long double numerator, float v)
{
    if (v == 0)
        return std::nullopt;
    const long double quotient = numerator / v;
    if (!std::isfinite(static_cast<float>(quotient)))
        return std::nullopt;
    return quotient;
}

// Two decimals from the exact quotient; beyond what hundredths hold, the game's number text.
std::string QuotientText(std::optional<long double> quotient, char decimalSeparator)
{
    if (!quotient)
        return NoValue;
    if (std::fabs(*quotient) >= 1e15L)
        return FormatNumberUtf8(static_cast<float>(*quotient), decimalSeparator);
    return HundredthsText(Hundredths(*quotient), decimalSeparator);
}

} // namespace

std::optional<float> SurplusValueRate(float m, float v)
{
    const auto quotient = Quotient(static_cast<long double>(m) * 100, v);
    return quotient ? std::optional<float>(static_cast<float>(*quotient)) : std::nullopt;
}

std::optional<float> OrganicComposition(float c, float v)
{
    const auto quotient = Quotient(c, v);
    return quotient ? std::optional<float>(static_cast<float>(*quotient)) : std::nullopt;
}

std::string SurplusValueRateText(float m, float v, char decimalSeparator, bool percentSign)
{
    const std::string text =
        QuotientText(Quotient(static_cast<long double>(m) * 100, v), decimalSeparator);
    return text == NoValue || !percentSign ? text : text + " %";
}

std::string OrganicCompositionText(float c, float v, char decimalSeparator)
{
    return QuotientText(Quotient(c, v), decimalSeparator);
}

long long Hundredths(long double x)
{
    const long double scaled = x * 100;
    const long double below = std::floor(scaled);
    const long double tolerance = 1e-9L * std::max(1.0L, std::fabs(scaled));
    if (std::fabs(scaled - below - 0.5L) < tolerance)
        return static_cast<long long>(scaled > 0 ? below + 1 : below);
    return std::llround(scaled);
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
