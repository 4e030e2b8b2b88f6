// The check of a whole list: the orders that stop a game, odd ends, measures without a visible
// effect, identical measures, and the best and the worst set, on lists worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/list_check.h"
#include "list_builders.h"
#include "measures/list_file.h"

namespace {

// Every measure but the ones left out, ascending.
std::vector<int> MeasuresBut(std::vector<int> leftOut)
{
    std::vector<int> measures;
    for (int n = 1; n <= MeasureCount; ++n)
        if (std::find(leftOut.begin(), leftOut.end(), n) == leftOut.end())
            measures.push_back(n);
    return measures;
}

void ExpectRate(const Fraction& have, const Fraction& want)
{
    EXPECT_EQ(Compare(have, want), 0) << static_cast<double>(ToLongDouble(have)) << " against "
                                      << static_cast<double>(ToLongDouble(want));
}

} // namespace

TEST(ListCheck, FindsTheOrdersThatStopAGameAndGroupsThemByWhatChangedCPlusV)
{
    // Measure 1 takes 2 from v, measure 7 takes 8 from c; the others add nothing. c + v is 0 as
    // soon as 7 and one of 1 and 4 (which sets v to 0) are picked, in either order:
    //   sets with 7 and 1 or 4: C(15,2) + C(15,2) + 15 = 225, all 24 orders of each stop;
    //   the stop is grouped by whichever of 1 and 4 comes first (the other then leaves v at 0):
    //   105 * 24 + 15 * 12 = 2700 games each.
    const ListCheck check =
        CheckList(ListWith({{1, {"0", "0", "-2"}}, {7, {"0", "-8", "0"}}}), ',');
    EXPECT_EQ(check.StoppingGames, 5400);
    EXPECT_EQ(check.UnfinishableSets, 225);
    ASSERT_EQ(check.Stops.size(), 2u);
    EXPECT_EQ(check.Stops[0].Measures, (std::vector<int>{1, 7}));
    EXPECT_EQ(check.Stops[0].Example, (std::vector<int>{1, 7}));
    EXPECT_EQ(check.Stops[0].Games, 2700);
    EXPECT_EQ(check.Stops[1].Measures, (std::vector<int>{4, 7}));
    EXPECT_EQ(check.Stops[1].Example, (std::vector<int>{4, 7}));
    EXPECT_EQ(check.Stops[1].Games, 2700);

    // With 1 and without 4 and 7 a game ends at v = 0: C(15,3) = 455 sets, at 2 / 8 = 25 %.
    EXPECT_EQ(check.OddEndSets, 455);
    EXPECT_EQ(check.OddEndGames, 455 * 24);
    EXPECT_EQ(check.OddEndExample, (std::array<int, 4>{1, 2, 3, 5}));
    // With 7 and without 1 and 4: 2 / (0 + 2) = 100 %, 455 sets; with 4: 0 %.
    EXPECT_EQ(check.RatedSets, 3060 - 225);
    EXPECT_EQ(check.Best, (std::array<int, 4>{2, 3, 5, 7}));
    ExpectRate(check.BestRate, {100, 1});
    EXPECT_EQ(check.Worst, (std::array<int, 4>{1, 2, 3, 4}));
    ExpectRate(check.WorstRate, {0, 1});
    EXPECT_EQ(check.BeatingStart, 455 + 455);
    EXPECT_TRUE(check.FindsSomething());
}

TEST(ListCheck, AnEffectIsVisibleWhereTheRateMovesByAHundredthAsRoundedExactly)
{
    // c + v stays 10 before measure 4, so the rate is 10 m:
    //   2 adds 0,00001 to m: at most 0,0001 points, never across a hundredth (the reachable
    //   rates are 20, 20,005, 20,5 and 20,505 before it);
    //   6 adds 0,0005: 20 to 20,005 rounds up to 20,01, which single precision would miss;
    //   5 adds 0,05: half a point. Measure 4 takes the rate to 0.
    const ListCheck check = CheckList(
        ListWith({{2, {"0,00001", "0", "0"}}, {5, {"0,05", "0", "0"}}, {6, {"0,0005", "0", "0"}}}),
        ',');
    EXPECT_EQ(check.Invisible, MeasuresBut({4, 5, 6}));
    // Measure 2's tiny amount sets it apart from the measures that add nothing.
    ASSERT_EQ(check.Identical.size(), 1u);
    EXPECT_EQ(check.Identical[0], MeasuresBut({2, 4, 5, 6}));
    EXPECT_EQ(check.StoppingGames, 0);
    EXPECT_EQ(check.Best, (std::array<int, 4>{1, 2, 5, 6}));
    ExpectRate(check.BestRate, {205051, 10000}); // 2,050510 * 100 / 10
}

TEST(ListCheck, AnAllZeroListShowsOnlyMeasure4)
{
    const ListCheck check = CheckList(ListWith({}), ',');
    EXPECT_TRUE(check.Unusable.empty());
    EXPECT_EQ(check.StoppingGames, 0);
    EXPECT_EQ(check.UnfinishableSets, 0);
    EXPECT_EQ(check.OddEndGames, 0); // with 4, m and v are 0 by its rule and c stays 8
    EXPECT_EQ(check.Invisible, MeasuresBut({4}));
    ASSERT_EQ(check.Identical.size(), 1u);
    EXPECT_EQ(check.Identical[0], MeasuresBut({4}));
    EXPECT_EQ(check.RatedSets, 3060);
    EXPECT_EQ(check.Best, (std::array<int, 4>{1, 2, 3, 5}));
    ExpectRate(check.BestRate, {20, 1});
    EXPECT_EQ(check.Worst, (std::array<int, 4>{1, 2, 3, 4}));
    ExpectRate(check.WorstRate, {0, 1});
    EXPECT_EQ(check.BeatingStart, 0);
}

TEST(ListCheck, MeasuresTheGameCannotUseExactlyAreLeftOutWithTheirSets)
{
    const struct
    {
        const char* name;
        Amounts amounts;
    } cases[] = {
        {"not a number", {"--2", "0", "0"}},
        {"empty", {"0", "", "0"}},
        {"beyond 10^9", {"0", "0", "99999999999"}},
        {"seven decimals", {"0,0000001", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListCheck check = CheckList(ListWith({{9, c.amounts}}), ',');
        EXPECT_EQ(check.Unusable, (std::vector<int>{9}));
        EXPECT_EQ(check.RatedSets, 3060 - 680); // C(17,3) sets hold measure 9
        EXPECT_EQ(check.Invisible, MeasuresBut({4, 9}));
    }
}

TEST(ListCheck, TheShippedListStopsNoGameAndHasItsHandComputedBestWorstAndInvisibleMeasure)
{
    const MeasureList shipped = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const ListCheck check = CheckList(shipped, ',');
    EXPECT_TRUE(check.Unusable.empty());
    EXPECT_EQ(check.StoppingGames, 0);
    EXPECT_EQ(check.RatedSets, 3060);
    // 1, 2, 7 and 15: m 2 + 1 + 2 = 5, c 8 + 2 - 3 - 2 = 5, v 2 - 1 = 1: 500 / 6 %.
    EXPECT_EQ(check.Best, (std::array<int, 4>{1, 2, 7, 15}));
    ExpectRate(check.BestRate, {250, 3});
    // 6, 7, 8 and 11: m 2 - 1 - 1 - 1 = -1, c 8 - 3 + 1 + 2 = 8, v 2 + 1 + 1 + 1 = 5.
    EXPECT_EQ(check.Worst, (std::array<int, 4>{6, 7, 8, 11}));
    ExpectRate(check.WorstRate, {-100, 13});
    // Measure 18 moves 1 from c to v: m and c + v stay, and so does the rate, in every game.
    EXPECT_EQ(check.Invisible, (std::vector<int>{18}));
    EXPECT_TRUE(check.Identical.empty());
}
