// Each game of the class folder against the list it names: the numbers a file claims are taken
// only where the list's amounts give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classroom/class_check.h"
#include "classroom/class_summary.h"
#include "core/game.h"
#include "list_builders.h"

namespace {

// Measure 1 adds 1 to m, 2 adds 1 to m, 3 takes 2 from c, 5 adds 2 to v; the others nothing.
MeasureList Shipped()
{
    // A game starts at m 2, c 8, v 2, so the set {1, 2, 3, 5} ends at m 4, c 6, v 4 and a rate of
    // 4 / 10 = 40 %.
    return ListWith(
        {{1, {"1", "0", "0"}}, {2, {"1", "0", "0"}}, {3, {"0", "-2", "0"}}, {5, {"0", "0", "2"}}});
}

// Another list at hand: every measure adds 1 to c.
MeasureList Own()
{
    std::map<int, Amounts> amounts;
    for (int n = 1; n <= MeasureCount; ++n)
        amounts[n] = {"0", "1", "0"};
    return ListWith(amounts);
}

// The game as played with list and written to a class file by a run with separator, read back.
ClassGame PlayedAndRead(const MeasureList& list, const std::string& kind, std::array<int, 4> set,
                        char separator = ',')
{
    // The values come from the game itself, not from numbers typed by hand. The amounts are read
    // with ',' whatever separator the file is written with.
    Game game;
    game.NewGame();
    FinishedGame finished{"Eva", {}, {}, "16.12.2026 07:01"};
    for (std::size_t i = 0; i < 4; ++i) {
        game.TakeMeasure(set[i], list, ',');
        // These have to be the names the list gives its measures, as the check finds a pick by its
        // name in the file.
        finished.Measures[i] = "Name " + std::to_string(set[i]);
    }
    finished.Final = {game.m(), game.c(), game.v(), game.Rate(), game.Measure4Taken()};
    std::vector<ClassGame> games;
    // The fingerprint in the list column ties the game to its list.
    ParseClassCsv(ClassCsv({{finished, kind + ' ' + ListFingerprint(list), ""}}, separator),
                  "f.csv", games);
    // at() throws when the reader skipped the row, so a game lost on the round trip ends the test
    // here.
    return games.at(0);
}

TEST(ClassCheck, GamesThatTheirListDoesNotGiveAreMarked)
{
    const MeasureList shipped = Shipped();
    const MeasureList own = Own();
    const ClassGame genuine = PlayedAndRead(shipped, "Standardliste", {1, 2, 3, 5});
    const struct
    {
        const char* name;
        ClassGame game;
        bool mismatch;
    } cases[] = {
        {"as played", genuine, false},
        {"as played, written with a point",
         PlayedAndRead(shipped, "Standardliste", {1, 2, 3, 5}, '.'), false},
        {"in another order", PlayedAndRead(shipped, "Standardliste", {5, 3, 2, 1}), false},
        {"with measure 4", PlayedAndRead(shipped, "Standardliste", {1, 4, 2, 3}), false},
        {"a rate claimed higher",
         [&] {
             ClassGame game = genuine;
             game.Rate = "95,00";
             game.RateValue = 95;
             return game;
         }(),
         true},
        {"a rate of 1e11",
         [&] {
             ClassGame game = genuine;
             game.Rate = "1e11";
             // 1e11 lies within the 1e12 the reader still takes, so a file can bring such a rate
             // as far as the check.
             game.RateValue = 1e11;
             return game;
         }(),
         true},
        {"m claimed higher",
         [&] {
             ClassGame game = genuine;
             // The rate stays at the true 40, so the mark has to come from comparing m as well.
             game.m = "9,00";
             return game;
         }(),
         true},
        {"a measure the list does not have",
         [&] {
             ClassGame game = genuine;
             game.Measures[3] = "Name 99";
             return game;
         }(),
         true},
        {"a measure twice",
         [&] {
             ClassGame game = PlayedAndRead(shipped, "Standardliste", {1, 2, 3, 6});
             // Measure 6 adds nothing, so the file says c 6; with 3 in its place c would be 8 - 2
             // - 2 = 4.
             game.Measures[3] = "Name 3";
             return game;
         }(),
         true},
        {"the own list at hand, as played", PlayedAndRead(own, "eigene Liste", {1, 2, 3, 4}),
         false},
        {"the own list at hand, rate claimed",
         [&] {
             ClassGame game = PlayedAndRead(own, "eigene Liste", {1, 2, 3, 4});
             // Measure 4 holds m at 0, so the true rate is 0. RateValue keeps that 0 and only the
             // text is changed.
             game.Rate = "50,00";
             return game;
         }(),
         true},
        {"a list not at hand",
         [&] {
             ClassGame game = genuine;
             // Neither list has this fingerprint: without amounts to compute with, even 95 % stays
             // unmarked.
             game.ListFingerprint = "0badf00d";
             game.Rate = "95,00";
             return game;
         }(),
         false},
    };
    std::vector<ClassGame> games;
    for (const auto& test : cases)
        games.push_back(test.game);
    const std::array<const MeasureList*, 2> lists = {&shipped, &own};
    CheckClassGames(games, lists, ',');
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(games[i].Mismatch, cases[i].mismatch);
    }
    // A list that names two measures alike: whichever of them gives the numbers.
    MeasureList twice = Shipped();
    // Renamed before the game is played, so the game carries the fingerprint of the changed list.
    // With 6 it ends at v 2 and 50 %, with 5 it would be v 4 and 40 %: trying only the first
    // measure of that name would mark a true game.
    twice.SetLine(NameLine(6), "Name 5");
    std::vector<ClassGame> alike = {PlayedAndRead(twice, "Standardliste", {1, 2, 3, 6})};
    alike[0].Measures[3] = "Name 5";
    const std::array<const MeasureList*, 1> onlyTwice = {&twice};
    CheckClassGames(alike, onlyTwice, ',');
    EXPECT_FALSE(alike[0].Mismatch);
}

TEST(ClassCheck, AMarkedGameIsShownApartAndCountsForNothing)
{
    const MeasureList list = Shipped();
    std::vector<ClassGame> games = {PlayedAndRead(list, "Standardliste", {1, 2, 3, 5}),
                                    PlayedAndRead(list, "Standardliste", {1, 2, 6, 7})};
    ClassGame forged = games[1];
    forged.Name = "Anna";
    forged.Rate = "95,00";
    forged.RateValue = 95;
    games.push_back(forged);
    const std::array<const MeasureList*, 1> lists = {&list};
    // Has to run before the summary, which sorts the games by the Mismatch set here.
    CheckClassGames(games, lists, ',');
    const ClassSummary summary = SummarizeClass(games, list, ',');
    ASSERT_EQ(summary.Games.size(), 2u);
    ASSERT_EQ(summary.OtherList.size(), 1u);
    EXPECT_EQ(summary.OtherList[0].Name, "Anna");
    EXPECT_TRUE(summary.OtherList[0].Mismatch);
    for (const ClassGame& game : summary.PlayersBest)
        EXPECT_NE(game.Name, "Anna");
    // The class's best is the best genuine game, and Anna's picks are not counted.
    ASSERT_FALSE(summary.All.Sentences.empty());
    EXPECT_EQ(summary.All.Sentences[0].find("Anna"), std::string::npos) << summary.All.Sentences[0];
    EXPECT_EQ(summary.All.Sentences[0].find("95"), std::string::npos) << summary.All.Sentences[0];
    // Both true games pick 1 and one of them picks 6; the forged copy of {1, 2, 6, 7} would raise
    // these counts to 2 and 3.
    EXPECT_EQ(summary.All.Picks[6 - 1], 1);
    EXPECT_EQ(summary.All.Picks[1 - 1], 2);
}

} // namespace
