// The shipped measure list played through the real game: every set of four picks, in every order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/game.h"
#include "core/number_text.h"
#include "measures/list_file.h"

namespace {

constexpr char Comma = ',';

// A wage-lowering measure cuts the wage bill of 2 by 1: only two of them in one set could empty
// it, and that stays rare.
constexpr std::size_t MaxEmptyWageBills = 3;

using Set = std::array<int, 4>;

std::string Named(const Set& set)
{
    std::string text = "set";
    for (int n : set)
        text += ' ' + std::to_string(n);
    return text;
}

std::vector<Set> AllSetsOfFour()
{
    std::vector<Set> sets;
    for (int a = 1; a <= MeasureCount; ++a)
        for (int b = a + 1; b <= MeasureCount; ++b)
            for (int c = b + 1; c <= MeasureCount; ++c)
                for (int d = c + 1; d <= MeasureCount; ++d)
                    sets.push_back({a, b, c, d});
    return sets;
}

struct Amounts
{
    float dm, dc, dv;
};

class ShippedList : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GE(list.Count(), ListLineCount);
        for (int n = 1; n <= MeasureCount; ++n)
            amounts[n] = {ParseAmount(list.Line(MAmountLine(n)), Comma),
                          ParseAmount(list.Line(CAmountLine(n)), Comma),
                          ParseAmount(list.Line(VAmountLine(n)), Comma)};
    }

    // Plays the picks in the given order from a new game; every pick must be taken.
    Game Play(const std::vector<int>& picks) const
    {
        Game game;
        game.NewGame();
        for (int n : picks)
            game.TakeMeasure(n, list, Comma);
        return game;
    }

    int Number(const std::string& name) const
    {
        for (int n = 1; n <= MeasureCount; ++n)
            if (list.Line(NameLine(n)) == name)
                return n;
        return 0;
    }

    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    std::map<int, Amounts> amounts;
    const std::vector<Set> sets = AllSetsOfFour();
};

int Sign(float x)
{
    return (x > 0) - (x < 0);
}

TEST_F(ShippedList, EveryMeasureMovesMCAndVTheWayPoliticalEconomySays)
{
    // Sign of the change to m, c and v; measure 4 zeroes m and v whatever its amounts say.
    struct Case
    {
        const char* name; // Windows-1252
        int m, c, v;
    } const cases[] = {
        {"L\xF6hne senken", +1, 0, -1},
        {"Arbeitstag verl\xE4ngern", +1, +1, 0},
        {"Neue Maschinen kaufen", +1, +1, 0},
        {"Vollautomatisierung", 0, +1, 0},
        {"Akkordlohn einf\xFChren", +1, +1, +1},
        {"L\xF6hne erh\xF6hen", -1, 0, +1},
        {"Lager verkleinern", 0, -1, 0},
        {"Betriebskantine er\xF6\x66\x66nen", -1, +1, +1},
        {"Arbeiter einstellen", +1, +1, +1},
        {"Lehrlinge ausbilden", 0, +1, +1},
        {"Fair produzieren", -1, +1, +1},
        {"Schichtarbeit einf\xFChren", +1, +1, +1},
        {"Weiterbildung bezahlen", +1, +1, +1},
        {"Gewinnbeteiligung einf\xFChren", 0, 0, +1},
        {"Billigere Rohstoffe einkaufen", 0, -1, 0},
        {"\xDC"
         "berstunden bezahlen",
         +1, +1, +1},
        {"Nachtschicht mit Zuschlag", +1, +1, +1},
        {"Qualit\xE4tskontrolle einf\xFChren", 0, -1, +1},
    };
    ASSERT_EQ(std::size(cases), std::size_t(MeasureCount));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = Number(c.name);
        ASSERT_NE(n, 0) << "not in the list";
        EXPECT_EQ(Sign(amounts[n].dm), c.m) << "m";
        EXPECT_EQ(Sign(amounts[n].dc), c.c) << "c";
        EXPECT_EQ(Sign(amounts[n].dv), c.v) << "v";
    }
    EXPECT_EQ(Number("Vollautomatisierung"), 4) << "the game zeroes m and v at measure 4";

    // New machinery raises c far more than m: alone it lowers the rate.
    const int machinery = Number("Neue Maschinen kaufen");
    EXPECT_LT(Play({machinery}).Rate(), 20.0f);
    // Cheaper raw material lowers c alone: it raises the rate, against the machinery's pull.
    EXPECT_GT(Play({Number("Billigere Rohstoffe einkaufen")}).Rate(), 20.0f);
    // Hiring at the same means of production per worker leaves the rate about where it was.
    EXPECT_NEAR(Play({Number("Arbeiter einstellen")}).Rate(), 20.0f, 2.0f);
    // Extra hours raise the rate less when they are paid than when they are not.
    EXPECT_LT(Play({Number("\xDC"
                           "berstunden bezahlen")})
                  .Rate(),
              Play({Number("Arbeitstag verl\xE4ngern")}).Rate());
}

TEST_F(ShippedList, NoTwoMeasuresHaveTheSameAmounts)
{
    std::set<std::tuple<float, float, float>> seen;
    for (const auto& [n, a] : amounts)
        EXPECT_TRUE(seen.insert({a.dm, a.dc, a.dv}).second) << "measure " << n;
}

TEST_F(ShippedList, PickingTheHighestRateEachTimeMissesTheBestSet)
{
    // Ties go to the lower number, as a player reading the board from the top would pick.
    std::vector<int> greedy;
    for (int pick = 0; pick < 4; ++pick) {
        int chosen = 0;
        float chosenRate = 0;
        for (int n = 1; n <= MeasureCount; ++n) {
            if (std::find(greedy.begin(), greedy.end(), n) != greedy.end())
                continue;
            std::vector<int> picks = greedy;
            picks.push_back(n);
            const float rate = Play(picks).Rate();
            if (chosen == 0 || rate > chosenRate) {
                chosen = n;
                chosenRate = rate;
            }
        }
        greedy.push_back(chosen);
    }
    const float greedyRate = Play(greedy).Rate();

    float best = greedyRate;
    Set bestSet{};
    for (const Set& set : sets) {
        const float rate = Play({set.begin(), set.end()}).Rate();
        if (rate > best) {
            best = rate;
            bestSet = set;
        }
    }
    EXPECT_GT(best, greedyRate) << "greedy " << Named({greedy[0], greedy[1], greedy[2], greedy[3]})
                                << " reaches the best rate " << greedyRate;
    if (best > greedyRate) {
        EXPECT_GT(Play({bestSet.begin(), bestSet.end()}).v(), 0)
            << "the best " << Named(bestSet) << " pays no wages";
    }
}

TEST_F(ShippedList, NoSurplusValueWithoutWagesUnlessAutomated)
{
    // Surplus value comes from paid living labour: a game without measure 4 never stands at
    // m > 0 with v <= 0, after any pick in any order. Without measure 4 the values after some
    // picks do not depend on their order, so playing every part of every set covers every order.
    for (const Set& set : sets) {
        if (std::find(set.begin(), set.end(), 4) != set.end())
            continue;
        for (unsigned part = 1; part < 16; ++part) {
            std::vector<int> picks;
            for (std::size_t i = 0; i < set.size(); ++i)
                if (part & (1u << i))
                    picks.push_back(set[i]);
            const Game game = Play(picks);
            if (game.v() <= 0) {
                EXPECT_LE(game.m(), 0) << Named(set) << ": no wages after " << picks.size();
            }
        }
    }
}

TEST_F(ShippedList, NoSetInAnyOrderEmptiesTheCapitalAndFewEmptyTheWageBill)
{
    std::vector<Set> emptyWageBills;
    for (const Set& set : sets) {
        std::vector<int> order(set.begin(), set.end());
        do {
            Game game;
            game.NewGame();
            for (int n : order) {
                ASSERT_NO_THROW(game.TakeMeasure(n, list, Comma)) << Named(set) << " at " << n;
                ASSERT_GT(game.c(), 0) << Named(set) << " at " << n;
                ASSERT_GT(game.c() + game.v(), 0) << Named(set) << " at " << n;
            }
            ASSERT_EQ(game.Picks(), 4) << Named(set);
        } while (std::next_permutation(order.begin(), order.end()));

        const Game game = Play(order);
        const bool automated = std::find(set.begin(), set.end(), 4) != set.end();
        if (automated || game.v() > 0)
            continue;
        emptyWageBills.push_back(set);
        EXPECT_EQ(game.v(), 0) << Named(set) << " ends with a negative wage bill";
        const int wageCuts = int(
            std::count_if(set.begin(), set.end(), [this](int n) { return amounts.at(n).dv < 0; }));
        EXPECT_GE(wageCuts, 2) << Named(set);
    }
    std::string named;
    for (const Set& set : emptyWageBills)
        named += "\n" + Named(set);
    EXPECT_LE(emptyWageBills.size(), MaxEmptyWageBills) << "wage bill 0 at:" << named;
}

} // namespace
