#include "ratios.h"

#include <cmath>

#include "core/number_text.h"

namespace {

const char* const NoValue = "\u2013";

std::optional<float> Quotient(long double numerator, float v)
{
    if (v == 0)
        return std::nullopt;
    const float quotient = static_cast<float>(numerator / v);
    if (!std::isfinite(quotient))
        return std::nullopt;
    return quotient;
}

} // namespace

std::optional<float> SurplusValueRate(float m, float v)
{
    return Quotient(static_cast<long double>(m) * 100, v);
}

std::optional<float> OrganicComposition(float c, float v)
{
    return Quotient(c, v);
}

std::string SurplusValueRateText(float m, float v, char decimalSeparator)
{
    const auto rate = SurplusValueRate(m, v);
    return rate ? FormatNumberUtf8(*rate, decimalSeparator) + " %" : NoValue;
}

std::string OrganicCompositionText(float c, float v, char decimalSeparator)
{
    const auto composition = OrganicComposition(c, v);
    return composition ? FormatNumberUtf8(*composition, decimalSeparator) : NoValue;
}
