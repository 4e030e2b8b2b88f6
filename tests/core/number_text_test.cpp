/*
 * Checks both directions between single-precision amounts and their text: FormatNumber for display
 * and ParseAmount for input. Both get the decimal separator as an argument, and the last test
 * shows that the process locale has no say in parsing. Most tests run through a table of cases,
 * and failures are compared by their whole message.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/number_text.h"
#include "test_support.h"

TEST(FormatNumber, GivesTheTableTexts)
{
    struct Case
    {
        float x;
        // Values are rounded to four significant digits and then shown with two decimals: 123.456
        // becomes 123.5 and "123,50". From 10000 after rounding the exponent form is used, so
        // 9999.4 gives "9999,00" but 9999.5 gives "1E4".
        const char* comma;
    } const cases[] = {
        {0.0f, "0,00"},        {-0.0f, "0,00"},       {2.0f, "2,00"},       {0.5f, "0,50"},
        {0.05f, "0,05"},       {0.125f, "0,13"},      {-0.125f, "-0,13"},   {0.004f, "0,00"},
        {-0.004f, "0,00"},     {0.006f, "0,01"},      {-0.006f, "-0,01"},   {0.995f, "1,00"},
        {35.294117f, "35,29"}, {123.456f, "123,50"},  {1234.5f, "1235,00"}, {9999.4f, "9999,00"},
        {9999.5f, "1E4"},      {12345.0f, "1,235E4"}, {-20000.0f, "-2E4"},  {1000000.0f, "1E6"},
        {0.005f, "0,00"},      {20.0f, "20,00"},      {100.0f, "100,00"},   {-2.5f, "-2,50"},
        {0.0099f, "0,01"},     {0.0049f, "0,00"},     {99.995f, "100,00"},  {1e-30f, "0,00"},
        {-1e-30f, "0,00"},     {3.4e38f, "3,4E38"},   {10000.0f, "1E4"},    {20000.0f, "2E4"},
        {0.1f, "0,10"},        {1.0f / 3, "0,33"},    {-99999.0f, "-1E5"},  {12.345f, "12,35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(FormatNumber(c.x, ','), c.comma);
    }
}

TEST(FormatNumber, UsesTheGivenSeparator)
{
    EXPECT_EQ(FormatNumber(35.294117f, '.'), "35.29");
    EXPECT_EQ(FormatNumber(0.0f, '.'), "0.00");
    EXPECT_EQ(FormatNumber(12345.0f, '.'), "1.235E4");
}

TEST(FormatNumber, NeverWritesMinusZero)
{
    // Values above -0.005 round to zero and must lose their sign; those below keep it as "-0,01".
    for (float x = -0.01f; x < 0.0f; x += 0.0001f) {
        const std::string text = FormatNumber(x, ',');
        EXPECT_NE(text, "-0,00") << x;
    }
}

namespace {

std::string Failure(const std::string& text, char separator)
{
    // The leading :: is needed: without it the lookup would stop at this function and not find the
    // shared helper.
    return ::Failure([&] { ParseAmount(text, separator); });
}

} // namespace

TEST(ParseAmount, ReadsNumbers)
{
    struct Case
    {
        const char* text;
        char separator;
        // Compared exactly, without a tolerance. "1e-50" is too small for a float and gives 0
        // instead of a failure.
        float value;
    } const cases[] = {
        {"1,5", ',', 1.5f},   {" 1,5 ", ',', 1.5f}, {"+1,5", ',', 1.5f},    {"1,5e0", ',', 1.5f},
        {",", ',', 0.0f},     {"-,", ',', 0.0f},    {"+,", ',', 0.0f},      {"-2", ',', -2.0f},
        {"0", ',', 0.0f},     {"1e", ',', 1.0f},    {"1E2", ',', 100.0f},   {"2e-1", ',', 0.2f},
        {"5,", ',', 5.0f},    {",25", ',', 0.25f},  {"1.5", '.', 1.5f},     {"  -3  ", ',', -3.0f},
        {"1e-50", ',', 0.0f}, {"007", ',', 7.0f},   {"1,5E+1", ',', 15.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseAmount(c.text, c.separator), c.value);
    }
}

// Blanks around a number are accepted, but tabs, blanks inside it and thousands separators are
// not.
TEST(ParseAmount, RejectsWhatIsNoNumber)
{
    struct Case
    {
        const char* text;
        char separator;
    } const cases[] = {
        {"1.5", ','}, {"1,5", '.'},   {"", ','},    {"-", ','},       {"+", ','},    {" ", ','},
        {"abc", ','}, {"1 000", ','}, {"1\t", ','}, {"\t1", ','},     {"1,5,", ','}, {"e5", ','},
        {"--1", ','}, {"1e+-2", ','}, {"1x", ','},  {"1.000,5", ','}, {"0x10", ','}, {"1e 2", ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is quoted as passed, with its blanks.
        EXPECT_EQ(Failure(c.text, c.separator),
                  std::string("'") + c.text + "' is not a valid floating point value");
    }
}

TEST(ParseAmount, CutsALongLineInItsFailureText)
{
    const std::string tail = "' is not a valid floating point value";
    struct Case
    {
        const char* what;
        std::string text;
        // The first 1000 bytes are kept and \x85, the ellipsis of Windows-1252, is added. In the
        // last row "1," and 998 more bytes make up the 1000.
        std::string quoted;
    } const cases[] = {
        {"1000 characters stay whole", std::string(1000, 'x'), std::string(1000, 'x')},
        {"1001 characters are cut", std::string(1001, 'x'), std::string(1000, 'x') + "\x85"},
        {"2 MB are cut", "1," + std::string(2 << 20, '\xE4'),
         "1," + std::string(998, '\xE4') + "\x85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Failure(c.text, ','), "'" + c.quoted + tail);
    }
}

TEST(ParseAmount, FailsBeyondSinglePrecision)
{
    EXPECT_EQ(Failure("1e39", ','), "Floating point overflow");
    EXPECT_EQ(Failure("-4e38", ','), "Floating point overflow");
    // The exponent is far beyond double as well, and must still count as overflow, not as bad
    // text.
    EXPECT_EQ(Failure("1e999999999999", ','), "Floating point overflow");
    EXPECT_EQ(ParseAmount("3,4e38", ','), 3.4e38f);
}

TEST(ParseAmount, IgnoresTheProcessLocale)
{
    // A program may run under a locale whose C library decimal point is a comma.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale changes nothing, so skipping here leaves no locale to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(ParseAmount("1,5", ','), 1.5f);
    EXPECT_EQ(ParseAmount("1.5", '.'), 1.5f);
    // The checks above are EXPECT, which carries on after a failure, so the old locale is restored
    // either way.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
