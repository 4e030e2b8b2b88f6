// The two ratios of the profit rate: the rate of surplus value m/v and the value composition c/v,
// as numbers and texts.
#pragma once

#include <optional>
#include <string>

// m/v in percent and c/v, or nothing where v is 0 or the quotient leaves the float range.
std::optional<float> SurplusValueRate(float m, float v);
std::optional<float> OrganicComposition(float c, float v);

// Their texts in UTF-8, rounded half away from zero to two decimals from the exact quotient of the
// two floats: "133,33 %" for 4/3 and "4,00"; "–" without a value. m/v without the percent sign
// where a column names the unit.
std::string SurplusValueRateText(float m, float v, char decimalSeparator, bool percentSign = true);
std::string OrganicCompositionText(float c, float v, char decimalSeparator);

// Hundredths as a text with two decimals in UTF-8: "-12,35"; never "-0,00".
std::string HundredthsText(long long hundredths, char decimalSeparator);
