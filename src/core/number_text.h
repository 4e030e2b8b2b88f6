// The number texts of the game: values shown with two decimals, amounts read from the list.
#pragma once

#include <string>

// Fixed point with at most 4 significant digits and exactly 2 decimals ("35,29"); from 9999.5 on
// a short scientific form ("1,235E4"). Never "-0,00".
std::string FormatNumber(float x, char decimalSeparator);
// The same text in UTF-8, for texts that are not Windows-1252 (a separator beyond ASCII).
std::string FormatNumberUtf8(float x, char decimalSeparator);

// Reads an amount line: blanks, sign, digits with the separator, optional exponent, blanks.
// Fails with "'<text>' is not a valid floating point value", a text of more than 1000
// characters cut there with an ellipsis, or with "Floating point overflow".
float ParseAmount(const std::string& text, char decimalSeparator);

// Rounds an extended-precision result to single precision; fails with "Floating point overflow"
// where it does not fit.
float StoreSingle(long double value);
