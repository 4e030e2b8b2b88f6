// The game played exactly for the amounts as written: reading amounts, the measure-4 rule and
// comparing quotients.
#include <gtest/gtest.h>

#include "analysis/exact.h"

// Amounts are held as whole millionths, so 1,5E3 is 1500 and becomes 1'500'000'000. A seventh
// decimal place that is not zero has no whole millionth and is refused rather than rounded.
TEST(ExactAmount, ReadsWhatTheGameReadsAndRefusesWhatIsNotExact)
{
    const struct
    {
        const char* name;
        const char* line;
        char separator;
        // An empty optional means the line was refused; a readable zero holds 0.
        std::optional<Micro> micro;
    } cases[] = {
        {"a whole number", "2", ',', 2'000'000},
        {"a sign and blanks", "  -3 ", ',', -3'000'000},
        {"a plus sign", "+1", ',', 1'000'000},
        {"decimals with the comma", "-0,3", ',', -300'000},
        {"decimals with the point", "0.0001", '.', 100},
        {"six places", "0,000001", ',', 1},
        {"seven places are beyond", "0,0000001", ',', std::nullopt},
        {"trailing zeros do not count as places", "1,50000000", ',', 1'500'000},
        {"a separator without digits after it", "5,", ',', 5'000'000},
        {"an exponent", "1,5E3", ',', 1'500'000'000},
        {"a negative exponent", "25e-2", ',', 250'000},
        {"zero in many forms", "-0,000", ',', 0},
        {"10^9 is the limit", "1000000000", ',', 1'000'000'000'000'000},
        {"beyond 10^9", "1000000000,5", ',', std::nullopt},
        {"far beyond", "99999999999999999999999", ',', std::nullopt},
        {"the other separator is not a number", "0.5", ',', std::nullopt},
        {"a double sign", "--2", ',', std::nullopt},
        {"empty", "", ',', std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Both sides are optionals, so an amount read as 0 does not pass for a refusal, nor a
        // refusal for 0.
        EXPECT_EQ(ExactAmount(test.line, test.separator), test.micro);
    }
}

TEST(ExactGame, StepsKeepTheMeasure4RuleAndCompareRatesExactly)
{
    // Measure 18 moves 0,3 from c to v: m and c + v stay, so the rate stays exactly, which the
    // single-precision sums cannot tell.
    ExactValues values = ExactNext(ExactStart, 5, {1'000'000, 0, 0}); // m 3, c 8, v 2
    // c goes from 8 to 7,7 and v from 2 to 2,3, so the rate is 3 / 10 before and after.
    const ExactValues moved = ExactNext(values, 18, {0, -300'000, 300'000});
    EXPECT_EQ(moved, (ExactValues{3'000'000, 7'700'000, 2'300'000, false}));
    EXPECT_EQ(Change(*ExactRate(values), *ExactRate(moved)), Direction::Stays);
    EXPECT_EQ(Change(*ExactComposition(values), *ExactComposition(moved)), Direction::Falls);

    // From measure 4 on, m and v stay 0 whatever a measure adds; c still moves.
    const ExactValues automated = ExactNext(moved, 4, {5'000'000, 1'000'000, 7'000'000});
    // The 3 that m had gathered is dropped along with v, and the measure's own m and v amounts are
    // ignored; only c adds up, 7,7 + 1 = 8,7.
    EXPECT_EQ(automated, (ExactValues{0, 8'700'000, 0, true}));
    // The flag in the values carries the rule on, so it also holds for a later measure: c is 8,7 +
    // 2 = 10,7.
    EXPECT_EQ(ExactNext(automated, 2, {1'000'000, 2'000'000, 3'000'000}),
              (ExactValues{0, 10'700'000, 0, true}));
    // With v at 0 this rate has no divisor, while the rate below still divides by c and is a true
    // 0.
    EXPECT_FALSE(ExactSurplusValueRate(automated));
    EXPECT_EQ(RoundedHundredths(*ExactRate(automated)), 0);

    // c + v = 0 has no rate.
    EXPECT_FALSE(ExactRate({1'000'000, 2'000'000, -2'000'000, false}));
}

TEST(ExactGame, HundredthsRoundHalfAwayFromZeroOnTheExactFraction)
{
    const struct
    {
        const char* name;
        ExactValues values;
        // In hundredths of a percent: 2 / (8 + 2) is 20,00 %, written 2000.
        long long hundredths;
    } cases[] = {
        {"the start: 20 %", ExactStart, 2000},
        {"2/7 of 100 is 28,571…", {2'000'000, 5'000'000, 2'000'000, false}, 2857},
        {"an exact half rounds up: 1/8 % is 0,125", {1'000, 7'000'000, 1'000'000, false}, 1},
        {"and down below zero: -0,125", {-1'000, 7'000'000, 1'000'000, false}, -1},
        {"a negative divisor", {1'000'000, -4'000'000, 1'000'000, false}, -3333},
        {"a rate beyond 5·10^6 % keeps its hundredths",
         {1'000'000'000'000'000, 1'000, 2'000, false},
         3'333'333'333'333'333},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The rate is dereferenced unchecked, so a new row needs c + v other than 0. In the last
        // row m times 10'000 is 10^19, more than a signed 64-bit integer holds.
        EXPECT_EQ(RoundedHundredths(*ExactRate(test.values)), test.hundredths);
    }
}

TEST(ExactGame, ReadsAllThreeAmountsOrNone)
{
    MeasureList list;
    // Lines are set by index below, so the list is filled first; the "0" also makes the untouched
    // c amount readable.
    for (int i = 0; i < ListLineCount; ++i)
        list.Append("0");
    list.SetLine(MAmountLine(3), "1,25");
    list.SetLine(VAmountLine(3), "-2");
    EXPECT_EQ(ReadExactAmounts(list, 3, ','), (ExactAmounts{1'250'000, 0, -2'000'000}));
    // m and v still read well here, yet one unreadable amount leaves the whole result empty.
    list.SetLine(CAmountLine(3), "x");
    EXPECT_FALSE(ReadExactAmounts(list, 3, ','));
}
