// Every set of four measures played through: the best, the worst, the places and the playable
// sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "analysis/analysis.h"
#include "core/game.h"
#include "core/number_text.h"
#include "list_builders.h"
#include "measures/list_file.h"

namespace {

// The list whose analysis is worked out by hand below: 1 adds 2 to m, 2 adds 1 to m, 3 adds 10
// to c, 5 adds 2 to v, 4 is the special measure with zero amounts, the other 13 add nothing.
//   {1, 2} + two others: m 5, c 8, v 2: 50 %                  C(13,2) = 78 sets
//   {1, 2, 5} + one other: 5 / 12: 41,67 %                    13 sets
//   {1} + three others: 4 / 10: 40 %                          C(13,3) = 286 sets
//   {1, 5} + two: 33,33 %; {2} + three: 30 %; {1, 2, 3} + one: 25 %; {2, 5} + two: 25 %;
//   {1, 2, 3, 5}: 22,73 %; everything else at most 20 %, every set with 4 at 0 %.
// Above 40 %: 78 + 13 = 91 sets, so 40 % is place 92. Above the start's 20 %:
// 78 + 13 + 286 + 78 + 286 + 13 + 78 + 1 = 833 sets.
MeasureList HandList()
{
    return ListWith({{1, {"2", "0", "0"}},
                     {2, {"1", "0", "0"}},
                     {3, {"0", "10", "0"}},
                     {4, {"0", "0", "0"}},
                     {5, {"0", "0", "2"}}});
}

float Played(std::array<int, 4> order, const MeasureList& list)
{
    Game game;
    game.NewGame();
    for (int n : order)
        game.TakeMeasure(n, list, ',');
    return game.Rate();
}

} // namespace

TEST(Analysis, FindsTheHandComputedBestWorstAndPlaces)
{
    const Analysis analysis(HandList(), ',');
    EXPECT_EQ(analysis.PlayableCount(), 3060);
    EXPECT_EQ(analysis.Best().Measures, (std::array<int, 4>{1, 2, 6, 7}));
    EXPECT_EQ(analysis.Best().Rate, 50);
    // Measure 4 holds m and v at 0, whatever else is picked: the worst sets reach 0 %.
    EXPECT_EQ(analysis.Worst().Measures, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(analysis.Worst().Rate, 0);
    EXPECT_EQ(analysis.BeatingStart(), 833);

    EXPECT_TRUE(analysis.Exact());
    const struct
    {
        Fraction rate;
        int place;
        int count;
    } places[] = {
        {{50, 1}, 1, 78}, {{500, 12}, 79, 13}, {{40, 1}, 92, 286},  {{55, 1}, 1, 0},
        {{45, 1}, 79, 0}, {{-1, 1}, 3061, 0},  {{4166, 100}, 92, 0}}; // just below 5/12 of 100
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        EXPECT_EQ(analysis.PlaceOf(p.rate), p.place);
        EXPECT_EQ(analysis.CountWithRate(p.rate), p.count);
    }
    // Every set with measure 4 shares the last place of the playable sets.
    EXPECT_EQ(analysis.PlaceOf({0, 1}), 3060 - 680 + 1);
    EXPECT_EQ(Played({6, 1, 7, 8}, HandList()), 40);
}

TEST(Analysis, AmountsThatDoNotParseMakeTheirSetsNotPlayable)
{
    // 6 and 7 cannot be read; the sets without them are C(16,4) = 1820.
    const MeasureList list = ListWith({{1, {"2", "0", "0"}},
                                       {6, {"abc", "0", "0"}},
                                       {7, {"0", "0", "1.5"}},
                                       {8, {"1e99", "0", "0"}}});
    Analysis analysis(list, ',');
    // 8 overflows the float range when read: 15 readable measures, C(15,4) = 1365 sets.
    EXPECT_EQ(analysis.PlayableCount(), 1365);
    EXPECT_EQ(analysis.Best().Measures, (std::array<int, 4>{1, 2, 3, 5}));
    EXPECT_EQ(analysis.Best().Rate, 40);

    MeasureList hostile;
    for (int i = 0; i < ListLineCount; ++i)
        hostile.Append(i < 36 ? "Name" : "\xFF\xFE;=1");
    EXPECT_EQ(Analysis(hostile, ',').PlayableCount(), 0);
    EXPECT_EQ(Analysis(hostile, ',').PlaceOf({20, 1}), 1);

    MeasureList shortList; // the amounts of the later measures are missing
    for (int i = 0; i < 80; ++i)
        shortList.Append("0");
    // Lines 72..79 hold the v amounts of measures 1..8.
    EXPECT_EQ(Analysis(shortList, ',').PlayableCount(), 70); // C(8,4)
    EXPECT_EQ(Analysis(MeasureList(), ',').PlayableCount(), 0);
}

TEST(Analysis, ASetIsPlayableWhenOneOrderOfItsPicksEnds)
{
    // After measure 4 v is 0, so c = 0 divides by zero. 8 and 9 take 8 from c, 10 adds 8.
    // {4, 8} or {4, 9} without the others end at c = 0 in every order: 2 * C(14,2) = 182 sets,
    // and {4, 8, 9, 10}. {4, 8, 10, x} and {4, 9, 10, x} fault in ascending order only.
    const MeasureList list =
        ListWith({{8, {"0", "-8", "0"}}, {9, {"0", "-8", "0"}}, {10, {"0", "8", "0"}}});
    const Analysis analysis(list, ',');
    EXPECT_EQ(analysis.PlayableCount(), 3060 - 183);
    EXPECT_EQ(Played({4, 10, 8, 1}, list), 0);
    // c = -8 with v = 2: 200 / -6.
    EXPECT_EQ(analysis.Worst().Measures, (std::array<int, 4>{1, 2, 8, 9}));
    EXPECT_FLOAT_EQ(analysis.Worst().Rate, -100.0f / 3);
}

TEST(Analysis, MatchesTheGamePlayedInEveryOrderOnTheShippedList)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const Analysis analysis(list, ',');
    std::array<float, 3 * MeasureCount> amounts{};
    for (int n = 1; n <= MeasureCount; ++n)
        for (int part = 0; part < 3; ++part)
            amounts[std::size_t(3 * (n - 1) + part)] =
                ParseAmount(list.Line(MAmountLine(n) + part * MeasureCount), ',');
    float best = -1e30f;
    int beating = 0;
    int playable = 0;
    std::array<int, 4> set{};
    for (set[0] = 1; set[0] <= 18; ++set[0])
        for (set[1] = set[0] + 1; set[1] <= 18; ++set[1])
            for (set[2] = set[1] + 1; set[2] <= 18; ++set[2])
                for (set[3] = set[2] + 1; set[3] <= 18; ++set[3]) {
                    // The game itself in ascending order, its arithmetic in every other order.
                    const float rate = Played(set, list);
                    auto order = set;
                    while (std::next_permutation(order.begin(), order.end())) {
                        GameValues values = Game::Start;
                        for (int n : order) {
                            const float* a = &amounts[std::size_t(3 * (n - 1))];
                            ASSERT_EQ(NextValues(values, n, a[0], a[1], a[2], values), nullptr);
                        }
                        ASSERT_EQ(values.Rate, rate) << "the order changes the rate of a set";
                    }
                    ++playable;
                    best = std::max(best, rate);
                    beating += rate > 20;
                }
    EXPECT_EQ(analysis.PlayableCount(), playable);
    EXPECT_EQ(analysis.Best().Rate, best);
    EXPECT_EQ(Played(analysis.Best().Measures, list), best);
    EXPECT_EQ(analysis.BeatingStart(), beating);
}
