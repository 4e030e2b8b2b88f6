// The two levers of the profit rate: the rate of surplus value m/v and the organic composition c/v.
#pragma once

#include <optional>
#include <string>

// m/v in percent and c/v, or nothing where v is 0 or the quotient leaves the float range.
std::optional<float> SurplusValueRate(float m, float v);
std::optional<float> OrganicComposition(float c, float v);

// Their texts in UTF-8 with the game's number text: "300,00 %" and "4,00"; "–" without a value.
std::string SurplusValueRateText(float m, float v, char decimalSeparator);
std::string OrganicCompositionText(float c, float v, char decimalSeparator);
