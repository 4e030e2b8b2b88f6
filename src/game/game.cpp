/*
 * Turns each pick into new values of m, c and v, a new rate and three display texts. TakeMeasure
 * parses a measure's amounts and passes them to ApplyMeasure, which builds each term from the
 * value before the change. NewGame sets the values that later picks add to.
 */
#include "game.h"

#include <stdexcept>

#include "number_text.h"

namespace {

// "x + d", "x - |d|" or "x" alone for a zero amount.
std::string AmountTerm(float x, float d, char decimalSeparator)
{
    // The minus sign comes from the text, so d is negated: 8 and -2 give "8 - 2".
    if (d < 0)
        return FormatNumber(x, decimalSeparator) + " - " + FormatNumber(-d, decimalSeparator);
    if (d > 0)
        return FormatNumber(x, decimalSeparator) + " + " + FormatNumber(d, decimalSeparator);
    return FormatNumber(x, decimalSeparator);
}

} // namespace

void Game::NewGame()
{
    m = 2;
    c = 8;
    v = 2;
    mText_ = "2";
    cvText_ = "8  +  2";
    rateText_ = " = 20 %";
    Picks = 0;
    Running = true;
    Measure4Taken = false;
}

void Game::TakeMeasure(int n, const MeasureList& measures, char decimalSeparator)
{
    const float dm = ParseAmount(measures.Line(MAmountLine(n)), decimalSeparator);
    const float dc = ParseAmount(measures.Line(CAmountLine(n)), decimalSeparator);
    const float dv = ParseAmount(measures.Line(VAmountLine(n)), decimalSeparator);
    ApplyMeasure(n, dm, dc, dv, decimalSeparator);
    // Reached only if nothing above threw, so a failed pick is not counted.
    ++Picks;
}

void Game::ApplyMeasure(int n, float dm, float dc, float dv, char decimalSeparator)
{
    // Everything is computed into locals first and stored only when no step has failed.
    float newM = m;
    float newV = v;
    // Zeroing the amounts as well as m and v drops whatever later measures would add to them.
    const bool measure4 = n == 4 || Measure4Taken;
    if (measure4) {
        newM = 0;
        newV = 0;
        dm = 0;
        dv = 0;
    }
    std::string mText = AmountTerm(newM, dm, decimalSeparator);
    newM = StoreSingle(static_cast<long double>(newM) + dm);
    const std::string cTerm = AmountTerm(c, dc, decimalSeparator);
    const float newC = StoreSingle(static_cast<long double>(c) + dc);
    const std::string vTerm = AmountTerm(newV, dv, decimalSeparator);
    newV = StoreSingle(static_cast<long double>(newV) + dv);

    // Product and sum stay in extended precision; only the quotient is rounded to single.
    const long double numerator = static_cast<long double>(newM) * 100;
    const long double denominator = static_cast<long double>(newC) + newV;
    // After measure 4 the sum is c alone, so c = 2 with dc = -2 ends here, before anything is
    // stored.
    if (denominator == 0)
        throw std::runtime_error(numerator == 0 ? "Invalid floating point operation"
                                                : "Floating point division by zero");
    // From the start values, dm = 1, dc = 2 and dv = 0 give 300 / 12 = 25.
    const float newRate = StoreSingle(numerator / denominator);

    m = newM;
    c = newC;
    v = newV;
    Rate = newRate;
    Measure4Taken = measure4;
    mText_ = std::move(mText);
    cvText_ = cTerm + "   +   " + vTerm;
    rateText_ = " = " + FormatNumber(Rate, decimalSeparator) + " %";
}
