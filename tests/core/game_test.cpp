/*
 * Plays games on small made-up lists and compares values, texts, history and failure messages with
 * results worked out by hand. A pick goes through TakeMeasure, which reads the amounts as text
 * with the given decimal separator, or its numbers go straight to ApplyMeasure. NewGame comes
 * before the first pick and sets m 2, c 8 and v 2. The rate is 100 * m / (c + v), and measure 4
 * holds m and v at 0 from then on. Snapshots taken before and after a refused pick show that the
 * game stayed as it was.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game.h"
#include "list_builders.h"
#include "test_support.h"

namespace {

// Holds the values and texts that a refused pick must leave alone. The history is not part of it;
// AFailedPickLeavesNoEntry checks that.
struct Snapshot
{
    float m, c, v, rate;
    int picks;
    bool running, measure4;
    std::string mText, cvText, rateText;
    // Compares member by member, so a new field joins by itself, but Of has to fill it too: left
    // out there, it would be equal in every snapshot.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Of(const Game& game)
{
    // The values go in by position, so their order must match the fields; two swapped floats would
    // still compile.
    return {game.m(),
            game.c(),
            game.v(),
            game.Rate(),
            game.Picks(),
            game.Running(),
            game.Measure4Taken(),
            game.MText(),
            game.CvText(),
            game.RateText()};
}

} // namespace

TEST(Game, NewGameGivesTheStartTexts)
{
    // A pick that leaves the rate at 42 % and changes every value that NewGame resets.
    Game game;
    game.NewGame();
    // m becomes 21 and c 48, so the rate is 2100 / 50 = 42.
    game.TakeMeasure(7, ListWith({{7, {"19", "40", "0"}}}), ',');
    ASSERT_EQ(game.Rate(), 42);
    ASSERT_EQ(game.Picks(), 1);
    game.NewGame();
    // The start texts are whole numbers, while those after a pick carry two decimals. The rate
    // text already says 20 although Rate() still holds 42.
    EXPECT_EQ(game.MText(), "2");
    EXPECT_EQ(game.CvText(), "8  +  2");
    EXPECT_EQ(game.RateText(), " = 20 %");
    EXPECT_EQ(game.m(), 2);
    EXPECT_EQ(game.c(), 8);
    EXPECT_EQ(game.v(), 2);
    EXPECT_EQ(game.Picks(), 0);
    EXPECT_TRUE(game.Running());
    EXPECT_FALSE(game.Measure4Taken());
    EXPECT_EQ(game.Rate(), 42) << "the rate keeps its value until the first pick";
}

// The texts show the value before the measure with the change beside it, and a zero change is left
// out; the stored values already include the change. So c 8 with -2 reads 8,00 - 2,00 and is
// stored as 6.
TEST(Game, ApplyMeasureGivesTheExampleTexts)
{
    // The measures applied before the one under test, from a new game.
    struct Step
    {
        int n;
        float dm, dc, dv;
    };
    const std::vector<Step> newGame;
    const std::vector<Step> measure4{{4, 0, 1, 0}};
    // Takes c to 0 first and then adds 0,01, since 8 - 7,99 in single precision is not exactly
    // 0.01f. v is still 2 in the first step, which keeps the divisor above 0. The rate is then 200
    // / 0,01 = 20000, written 2E4.
    const std::vector<Step> tinyCapital{{1, 0, -8, 0}, {1, 0, 0.01f, -2}};
    struct Case
    {
        const char* name;
        const std::vector<Step>* setup; // leads to m, c, v and measure4Before
        float m, c, v;
        bool measure4Before;
        int n;
        float dm, dc, dv;
        const char *mText, *cvText, *rateText;
        float mAfter, cAfter, vAfter;
    } const cases[] = {
        {"a measure from a new game", &newGame, 2, 8, 2, false, 7, 1, -2, 0.5f, "2,00 + 1,00",
         "8,00 - 2,00   +   2,00 + 0,50", " = 35,29 %", 3, 6, 2.5f},
        {"all amounts zero", &newGame, 2, 8, 2, false, 7, 0, 0, 0, "2,00", "8,00   +   2,00",
         " = 20,00 %", 2, 8, 2},
        {"measure 4", &newGame, 2, 8, 2, false, 4, 5, 1, -1, "0,00", "8,00 + 1,00   +   0,00",
         " = 0,00 %", 0, 9, 0},
        {"after measure 4", &measure4, 0, 9, 0, true, 7, 3, -1, 2, "0,00", "9,00 - 1,00   +   0,00",
         " = 0,00 %", 0, 8, 0},
        {"a negative zero amount", &newGame, 2, 8, 2, false, 1, -0.0f, 0, 0, "2,00",
         "8,00   +   2,00", " = 20,00 %", 2, 8, 2},
        {"a negative amount shows its magnitude", &newGame, 2, 8, 2, false, 1, 0, -0.5f, 0, "2,00",
         "8,00 - 0,50   +   2,00", " = 21,05 %", 2, 7.5f, 2},
        {"a rate in scientific form", &tinyCapital, 2, 0.01f, 0, false, 1, 0, 0, 0, "2,00",
         "0,01   +   0,00", " = 2E4 %", 2, 0.01f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.NewGame();
        for (const Step& step : *c.setup)
            game.ApplyMeasure(step.n, step.dm, step.dc, step.dv, ',');
        // Stops the test when the setup misses the stated values, so that a mismatch is not put
        // down to the measure under test.
        ASSERT_EQ(game.m(), c.m);
        ASSERT_EQ(game.c(), c.c);
        ASSERT_EQ(game.v(), c.v);
        ASSERT_EQ(game.Measure4Taken(), c.measure4Before);
        game.ApplyMeasure(c.n, c.dm, c.dc, c.dv, ',');
        EXPECT_EQ(game.MText(), c.mText);
        EXPECT_EQ(game.CvText(), c.cvText);
        EXPECT_EQ(game.RateText(), c.rateText);
        EXPECT_EQ(game.m(), c.mAfter);
        EXPECT_EQ(game.c(), c.cAfter);
        EXPECT_EQ(game.v(), c.vAfter);
        EXPECT_EQ(game.Measure4Taken(), c.measure4Before || c.n == 4);
    }
}

TEST(Game, RateIsComputedInExtendedPrecisionAndStoredAsSingle)
{
    Game game;
    game.NewGame();
    game.ApplyMeasure(1, 1, -2, 0.5f, ',');
    // The expected quotient is rounded to float just once, and the comparison allows no difference
    // even in the last bit.
    EXPECT_EQ(game.Rate(), static_cast<float>(300.0L / 8.5L));
}

TEST(Game, UsesThePointSeparator)
{
    Game game;
    game.NewGame();
    // The separator works both ways: amounts are read with it and texts written with it, so 1,5 is
    // refused where a point is set.
    const MeasureList list = ListWith({{7, {"1", "-2", "0.5"}}});
    game.TakeMeasure(7, list, '.');
    EXPECT_EQ(game.MText(), "2.00 + 1.00");
    EXPECT_EQ(game.RateText(), " = 35.29 %");
    EXPECT_EQ(Failure([&] {
                  game.TakeMeasure(8, ListWith({{8, {"1,5", "0", "0"}}}), '.');
              }),
              "'1,5' is not a valid floating point value");
}

TEST(Game, PlaysAWholeGameWithMeasureFourFirst)
{
    const MeasureList list = ListWith(
        {{4, {"5", "1", "-1"}}, {1, {"3", "-1", "2"}}, {2, {"1", "1", "1"}}, {3, {"2", "0", "0"}}});
    Game game;
    game.NewGame();
    for (int n : {4, 1, 2, 3}) {
        game.TakeMeasure(n, list, ',');
        EXPECT_EQ(game.m(), 0) << "after measure " << n;
        EXPECT_EQ(game.v(), 0) << "after measure " << n;
        EXPECT_EQ(game.MText(), "0,00");
    }
    EXPECT_EQ(game.Picks(), 4);
    EXPECT_TRUE(game.Finished());
    EXPECT_EQ(game.Rate(), 0);
    // Measure 4 stops only m and v; the c amounts still count: 8 + 1 - 1 + 1 + 0 = 9.
    EXPECT_EQ(game.c(), 9);
    EXPECT_EQ(game.CvText(), "9,00   +   0,00");

    game.NewGame();
    EXPECT_FALSE(game.Measure4Taken());
    EXPECT_EQ(game.Picks(), 0);
}

TEST(Game, MeasureFourAsTheLastPickZeroesTheRate)
{
    // Measure 4 has the m amount 0 here, so the fall from 300 / 10 = 30 to 0 comes from its rule
    // and not from the list.
    const MeasureList list = ListWith({{1, {"1", "0", "0"}}, {4, {"0", "2", "0"}}});
    Game game;
    game.NewGame();
    for (int n : {1, 2, 3})
        game.TakeMeasure(n, list, ',');
    EXPECT_EQ(game.RateText(), " = 30,00 %");
    game.TakeMeasure(4, list, ',');
    EXPECT_EQ(game.m(), 0);
    EXPECT_EQ(game.v(), 0);
    EXPECT_EQ(game.RateText(), " = 0,00 %");
    EXPECT_TRUE(game.Finished());
}

TEST(Game, AFailingPickChangesNothing)
{
    // Three picks lead to the state in which the fourth fails.
    struct Setup
    {
        std::vector<int> picks;
        std::map<int, Amounts> amounts; // measures not named here add "0"
        float m, c, v;                  // the values the picks lead to
        bool measure4;
    };
    // Three measures that add 0 leave the values at 2, 8, 2 but still count as picks, so the next
    // one is the fourth.
    const Setup neutral{{1, 2, 3}, {}, 2, 8, 2, false};
    // The failures arise while reading a text, adding up or dividing. Measure 4 has its v amount
    // read although v becomes 0 anyway. 3,4E38 + 3E38 passes the largest single, about 3,403E38.
    // In both zero cases c + v ends at 0: with m 2 that is a division by zero, with m 0 after
    // measure 4 an invalid operation.
    struct Case
    {
        const char* name;
        Setup setup;
        int n;
        Amounts amounts;
        const char* message;
    } const cases[] = {
        {"an m amount that is no number",
         neutral,
         5,
         {"1.5", "0", "0"},
         "'1.5' is not a valid floating point value"},
        {"an invalid v amount of measure 4",
         neutral,
         4,
         {"0", "0", "x"},
         "'x' is not a valid floating point value"},
        {"an empty amount", neutral, 5, {"0", "", "0"}, "'' is not a valid floating point value"},
        {"an amount beyond single precision",
         neutral,
         5,
         {"1e39", "0", "0"},
         "Floating point overflow"},
        {"a sum beyond single precision",
         {{1, 2, 3}, {{1, {"0", "3,4e38", "0"}}}, 2, 3.4e38f, 2, false},
         5,
         {"0", "3e38", "0"},
         "Floating point overflow"},
        {"a zero divisor",
         {{1, 2, 3}, {{1, {"0", "0", "-2"}}}, 2, 8, 0, false},
         5,
         {"0", "-8", "0"},
         "Floating point division by zero"},
        {"zero over zero",
         {{1, 4, 3}, {}, 0, 8, 0, true},
         5,
         {"0", "-8", "0"},
         "Invalid floating point operation"},
        // 3E40 / 90 still fits a single, 3E40 / 82,01 does not.
        {"a rate beyond single precision",
         {{1, 2, 3}, {{1, {"3e38", "82", "-2"}}}, 3e38f, 90, 0, false},
         5,
         {"0", "-7,99", "0"},
         "Floating point overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.NewGame();
        const MeasureList setupList = ListWith(c.setup.amounts);
        for (int n : c.setup.picks)
            game.TakeMeasure(n, setupList, ',');
        ASSERT_EQ(game.m(), c.setup.m);
        ASSERT_EQ(game.c(), c.setup.c);
        ASSERT_EQ(game.v(), c.setup.v);
        ASSERT_EQ(game.Measure4Taken(), c.setup.measure4);
        ASSERT_EQ(game.Picks(), 3);
        const Snapshot before = Of(game);
        EXPECT_EQ(Failure([&] {
                      game.TakeMeasure(c.n, ListWith({{c.n, c.amounts}}), ',');
                  }),
                  c.message);
        EXPECT_TRUE(Of(game) == before);
        EXPECT_FALSE(game.Finished()) << "a refused fourth pick leaves the game open";
    }
}

TEST(Game, AShortListFailsAtTheMissingLine)
{
    MeasureList list = ListWith({});
    MeasureList shortList;
    for (int i = 0; i < 89; ++i)
        shortList.Append(list.Line(i));
    Game game;
    game.NewGame();
    EXPECT_EQ(Failure([&] { game.TakeMeasure(18, shortList, ','); }),
              "List index out of bounds (89)");
    EXPECT_EQ(game.Picks(), 0);
    game.TakeMeasure(17, shortList, ',');
    EXPECT_EQ(game.Picks(), 1);
}

TEST(GameHistory, KeepsEachCompletedPickAsTheFormulaShowedIt)
{
    // Measure 4 second: its amounts are kept as read, the values after it follow the rule.
    const MeasureList list =
        ListWith({{1, {"1", "-2", "0,5"}}, {4, {"5", "1", "-1"}}, {3, {"3", "-1", "2"}}});
    Game game;
    game.NewGame();
    for (int n : {1, 4, 3, 2})
        game.TakeMeasure(n, list, ',');
    const std::vector<Pick>& history = game.History();
    // The loop reads want by the index of history, so another size has to stop the test here.
    ASSERT_EQ(history.size(), 4u);
    // c runs 8 - 2 = 6, 6 + 1 = 7, 7 - 1 = 6 and then stays, while the 3 and 2 of measure 3 are
    // recorded without changing m and v.
    const struct
    {
        int measure;
        float dm, dc, dv;
        GameValues after;
    } want[] = {{1, 1, -2, 0.5f, {3, 6, 2.5f, 300.0f / 8.5f, false}},
                {4, 5, 1, -1, {0, 7, 0, 0, true}},
                {3, 3, -1, 2, {0, 6, 0, 0, true}},
                {2, 0, 0, 0, {0, 6, 0, 0, true}}};
    for (std::size_t i = 0; i < history.size(); ++i) {
        SCOPED_TRACE("pick " + std::to_string(i + 1));
        const Pick& pick = history[i];
        EXPECT_EQ(pick.Measure, want[i].measure);
        EXPECT_EQ(pick.Name, "Name " + std::to_string(want[i].measure));
        EXPECT_EQ(pick.dm, want[i].dm);
        EXPECT_EQ(pick.dc, want[i].dc);
        EXPECT_EQ(pick.dv, want[i].dv);
        EXPECT_EQ(pick.After.m, want[i].after.m);
        EXPECT_EQ(pick.After.c, want[i].after.c);
        EXPECT_EQ(pick.After.v, want[i].after.v);
        // The expected rate is divided in single precision, so a few last bits of tolerance are
        // allowed here only.
        EXPECT_FLOAT_EQ(pick.After.Rate, want[i].after.Rate);
        EXPECT_EQ(pick.After.Measure4Taken, want[i].after.Measure4Taken);
    }
    // The last entry holds exactly what the formula shows.
    EXPECT_EQ(history.back().After.Rate, game.Rate());

    game.NewGame();
    EXPECT_TRUE(game.History().empty());
}

TEST(GameHistory, AFailedPickLeavesNoEntry)
{
    // 17: an amount that is no number; 18 after 4: c + v becomes 0.
    const MeasureList list = ListWith({{17, {"1.5", "0", "0"}}, {18, {"0", "-8", "0"}}});
    Game game;
    game.NewGame();
    game.TakeMeasure(1, list, ',');
    EXPECT_THROW(game.TakeMeasure(17, list, ','), std::runtime_error);
    game.TakeMeasure(4, list, ',');
    EXPECT_THROW(game.TakeMeasure(18, list, ','), std::runtime_error);
    ASSERT_EQ(game.History().size(), 2u);
    EXPECT_EQ(game.History()[0].Measure, 1);
    EXPECT_EQ(game.History()[1].Measure, 4);
    EXPECT_EQ(game.Picks(), 2);
}
