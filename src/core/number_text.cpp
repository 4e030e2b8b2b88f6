/*
 * Turns single-precision values into display texts and reads amounts back from text. Formatting
 * takes decimal digits from the C library, rounds them as characters and lays them out in fixed or
 * short scientific form. Parsing rewrites the input into the C locale's form, converts it in long
 * double and narrows the result through the overflow check. Both directions get the decimal
 * separator from the caller.
 */
#include "number_text.h"

#include "measures/cp1252.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <locale.h>

namespace {

// Overwrites the second of four zeros, so a comma gives "0,00".
std::string ZeroText(char decimalSeparator)
{
    std::string text(4, '0');
    text[1] = decimalSeparator;
    return text;
}

// A line shown in a failure keeps at most this many characters, as tiles and the status line
// do: an error box laying out megabytes of text would freeze the program for many seconds.
constexpr std::size_t ShownLineLimit = 1000;

[[noreturn]] void FailInvalid(const std::string& text)
{
    std::string shown = text.substr(0, ShownLineLimit);
    if (text.size() > ShownLineLimit)
        shown += '\x85'; // the ellipsis of Windows-1252
    throw std::runtime_error("'" + shown + "' is not a valid floating point value");
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

float StoreSingle(long double value)
{
    // The check follows the cast because a finite long double can still be too large: 1e39 becomes
    // infinite as a float.
    const float stored = static_cast<float>(value);
    if (std::isinf(stored) || std::isnan(stored))
        throw std::runtime_error(std::isnan(stored) ? "Invalid floating point operation"
                                                    : "Floating point overflow");
    return stored;
}

std::string FormatNumber(float x, char decimalSeparator)
{
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    if (x == 0)
        return ZeroText(decimalSeparator);

    // 18 significant digits of the exact value: "d.ddddddddddddddddde+XX".
    char scientific[40];
    // For 35.25 this writes "3.52500000000000000e+01": the digits sit at offsets 0 and 2 to 18,
    // the signed exponent starts at 20, so exponent becomes 2. Offset 1 is skipped because the
    // point follows the process locale.
    std::snprintf(scientific, sizeof scientific, "%.17e", std::fabs(static_cast<double>(x)));
    std::string all;
    all += scientific[0];
    all.append(scientific + 2, 17);
    int exponent = std::atoi(scientific + 20) + 1; // E: 10^(E-1) <= |x| < 10^E

    // Two decimals need exponent + 2 digits, capped at 4. 35.25 keeps 4, 0.05 (exponent -1) keeps
    // 1, and 0.006 keeps none but can still round up to 0.01.
    const int keep = std::min(4, exponent + 2);
    if (keep < 0)
        return ZeroText(decimalSeparator);
    std::string digits = all.substr(0, std::size_t(keep));
    if (all[std::size_t(keep)] >= '5') {
        int i = keep - 1;
        // Nines turn to zero while the carry moves left. For 9999.5 it runs out in front, leaving
        // "1" with exponent 5, which is then written as "1E4".
        while (i >= 0 && digits[std::size_t(i)] == '9')
            digits[std::size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[std::size_t(i)];
        } else {
            digits.assign(1, '1'); // the carry ran out of the first digit
            ++exponent;
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        return ZeroText(decimalSeparator);

    std::string text = x < 0 ? "-" : "";
    if (exponent <= 4) {
        if (exponent <= 0) {
            text += '0';
        } else {
            for (int i = 0; i < exponent; ++i)
                text += i < int(digits.size()) ? digits[std::size_t(i)] : '0';
        }
        text += decimalSeparator;
        // Zeros between the separator and the first digit: 0.05 has exponent -1 and gets one,
        // giving "05".
        std::string decimals(std::size_t(exponent < 0 ? -exponent : 0), '0');
        for (int i = std::max(exponent, 0); i < int(digits.size()); ++i)
            decimals += digits[std::size_t(i)];
        // Only pads, as keep leaves no more than two decimals: 5 becomes "5,00".
        decimals.resize(2, '0');
        text += decimals;
    } else {
        text += digits[0];
        if (digits.size() > 1) {
            text += decimalSeparator;
            text.append(digits, 1);
        }
        text += 'E';
        text += std::to_string(exponent - 1);
    }
    return text;
}

std::string FormatNumberUtf8(float x, char decimalSeparator)
{
    return Cp1252ToUtf8(FormatNumber(x, decimalSeparator));
}

// With a comma as separator, " -3,5E2 " is rebuilt as "-3.5e2" and read as -350.
float ParseAmount(const std::string& text, char decimalSeparator)
{
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == ' ')
        ++i;

    // The number is rebuilt in the C locale's form, so the process locale plays no part.
    std::string normal;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        normal += text[i++];
    std::string integer, fraction;
    bool separator = false;
    while (i < size && IsDigit(text[i]))
        integer += text[i++];
    if (i < size && text[i] == decimalSeparator) {
        separator = true;
        ++i;
        while (i < size && IsDigit(text[i]))
            fraction += text[i++];
    }
    // A separator alone passes and reads as 0; a text without digits or separator fails.
    if (integer.empty() && !separator)
        FailInvalid(text);
    normal += integer.empty() ? "0" : integer;
    normal += '.';
    normal += fraction.empty() ? "0" : fraction;

    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        normal += 'e';
        if (i < size && (text[i] == '+' || text[i] == '-'))
            normal += text[i++];
        std::string exponent;
        while (i < size && IsDigit(text[i]))
            exponent += text[i++];
        // An exponent letter without digits counts as exponent 0, so "5E" reads as 5.
        normal += exponent.empty() ? "0" : exponent;
    }
    while (i < size && text[i] == ' ')
        ++i;
    if (i != size)
        FailInvalid(text);

        // Read with the C locale's ".", whatever the program's locale says.
#ifdef _WIN32
    static const _locale_t cLocale = ::_create_locale(LC_ALL, "C");
    const long double value = ::_strtod_l(normal.c_str(), nullptr, cLocale);
#else
    // Created on the first call and kept for the later ones.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const long double value = ::strtold_l(normal.c_str(), nullptr, cLocale);
#endif
    return StoreSingle(value);
}
