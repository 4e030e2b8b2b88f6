// What the class view tells of a folder's games: the order, the other lists, each player's
// best, the picks, and its sentences against arithmetic done here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "classroom/class_summary.h"
#include "list_builders.h"

namespace {

// Measure 1 adds 1 to m, 2 adds 1 to m, 3 takes 2 from c; all others add nothing.
MeasureList List()
{
    return ListWith({{1, {"1", "0", "0"}}, {2, {"1", "0", "0"}}, {3, {"0", "-2", "0"}}});
}

ClassGame Played(const std::string& name, std::array<int, 4> set, const std::string& rate,
                 double value, const std::string& fingerprint)
{
    ClassGame game;
    game.Name = name;
    for (std::size_t i = 0; i < 4; ++i)
        game.Measures[i] = "Name " + std::to_string(set[i]);
    game.Rate = rate;
    game.RateValue = value;
    game.ListKind = "Standardliste";
    game.ListFingerprint = fingerprint;
    return game;
}

TEST(ClassSummary, SortsCountsAndSetsOtherListsApart)
{
    const MeasureList list = List();
    const std::string ours = ListFingerprint(list);
    const ClassSummary summary =
        SummarizeClass({Played("Eva", {1, 2, 6, 7}, "40,00", 40, ours),
                        Played("Ali", {3, 2, 1, 5}, "50,00", 50, ours),
                        Played("Eva", {5, 1, 3, 2}, "50,00", 50, ours),
                        Played("Zoe", {1, 2, 3, 5}, "99,00", 99, "ffffffff"),
                        Played("Eva", {6, 7, 8, 9}, "20,00", 20, ours)},
                       list, ',');
    ASSERT_EQ(summary.Games.size(), 4u);
    EXPECT_EQ(summary.Games[0].Name, "Ali");
    EXPECT_EQ(summary.Games[1].Name, "Eva");
    EXPECT_EQ(summary.Games[1].RateValue, 50);
    EXPECT_EQ(summary.Games[3].RateValue, 20);
    ASSERT_EQ(summary.OtherList.size(), 1u);
    EXPECT_EQ(summary.OtherList[0].Name, "Zoe");
    ASSERT_EQ(summary.PlayersBest.size(), 2u);
    EXPECT_EQ(summary.PlayersBest[0].Name, "Ali");
    EXPECT_EQ(summary.PlayersBest[1].Name, "Eva");
    EXPECT_EQ(summary.PlayersBest[1].RateValue, 50);
    // Picks of the four games with this list, counted here by hand.
    const std::array<int, MeasureCount> picks = {3, 3, 2, 0, 2, 2, 2, 1, 1};
    EXPECT_EQ(summary.All.Picks, picks);
    EXPECT_EQ(summary.MeasureNames[0], "Name 1");
    EXPECT_EQ(summary.All.TriedSets, 3); // {1,2,3,5} twice, {1,2,6,7}, {6,7,8,9}
    // Each player's best only: Ali's {3,2,1,5} and Eva's {5,1,3,2}, one set.
    const std::array<int, MeasureCount> bestPicks = {2, 2, 2, 0, 2};
    EXPECT_EQ(summary.Best.Picks, bestPicks);
    EXPECT_EQ(summary.Best.TriedSets, 1);
}

TEST(ClassSummary, PlayersByTrimmedNameAndComputer)
{
    const MeasureList list = List();
    const std::string ours = ListFingerprint(list);
    const auto on = [](ClassGame game, const std::string& computer) {
        game.Computer = computer;
        return game;
    };
    const ClassSummary summary =
        SummarizeClass({on(Played("Max", {1, 2, 6, 7}, "40,00", 40, ours), "aaaa"),
                        on(Played("max ", {1, 2, 6, 8}, "30,00", 30, ours), "aaaa"),
                        on(Played("Max", {6, 7, 8, 9}, "20,00", 20, ours), "0bbb"),
                        on(Played(" \xC3\x84rne", {6, 7, 8, 9}, "20,00", 20, ours), "aaaa"),
                        on(Played("\xC3\xA4rne", {6, 7, 8, 9}, "10,00", 10, ours), "aaaa"),
                        on(Played("Anna", {6, 7, 8, 9}, "10,00", 10, ours), "")},
                       list, ',');
    std::vector<std::string> best;
    for (const ClassGame& game : summary.PlayersBest)
        best.push_back(game.Player);
    // Max on two computers: two players, told apart by the computers' own labels; "max " is Max
    // on the same computer; "Ärne" and "ärne" are one.
    EXPECT_EQ(best, (std::vector<std::string>{"Max (Computer aaaa)", "Max (Computer 0bbb)",
                                              "\xC3\x84rne", "Anna"}));
}

TEST(ClassSummary, AComputersLabelStaysWhateverJoinsAndInWhateverOrderFilesAreRead)
{
    const MeasureList list = List();
    const std::string ours = ListFingerprint(list);
    const auto max = [&ours](const std::string& computer, float rate) {
        ClassGame game = Played("Max", {1, 2, 6, 7}, "40,00", rate, ours);
        game.Computer = computer;
        return game;
    };
    // The player of each computer as first seen with two computers.
    const std::map<std::string, std::string> expected = {{"c0de", "Max (Computer c0de)"},
                                                         {"0bbb", "Max (Computer 0bbb)"}};
    const struct
    {
        const char* what;
        std::vector<ClassGame> games;
    } cases[] = {
        {"two computers", {max("c0de", 40), max("0bbb", 30)}},
        {"read the other way round", {max("0bbb", 30), max("c0de", 40)}},
        {"a third computer joins, its label sorting first",
         {max("c0de", 40), max("0bbb", 30), max("0000", 35)}},
        {"a third joins with the best rate", {max("ffff", 90), max("0bbb", 30), max("c0de", 40)}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const ClassSummary summary = SummarizeClass(row.games, list, ',');
        for (const ClassGame& game : summary.Games)
            if (expected.contains(game.Computer))
                EXPECT_EQ(game.Player, expected.at(game.Computer));
    }
}

TEST(ClassSummary, NumbersInTheReadersSeparator)
{
    const MeasureList list = List();
    ClassGame game = Played("Eva", {1, 2, 6, 7}, "83.33", 83.33, ListFingerprint(list));
    game.m = "1.235E4";
    game.SurplusRate = "150,00";
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        const ClassSummary summary = SummarizeClass({game}, list, separator);
        ASSERT_EQ(summary.Games.size(), 1u);
        EXPECT_EQ(summary.Games[0].Rate, separator == ',' ? "83,33" : "83.33");
        EXPECT_EQ(summary.Games[0].m, separator == ',' ? "1,235E4" : "1.235E4");
        EXPECT_EQ(summary.Games[0].SurplusRate, separator == ',' ? "150,00" : "150.00");
    }
}

TEST(ClassSummary, SentencesAgainstTheArithmetic)
{
    const MeasureList list = List();
    const std::string ours = ListFingerprint(list);
    const ClassSummary summary = SummarizeClass({Played("Eva", {1, 2, 6, 7}, "40,00", 40, ours),
                                                 Played("Ali", {3, 2, 1, 5}, "50,00", 50, ours)},
                                                list, ',');
    // The best set: m 2 + 1 + 1, c 8 - 2, v 2, so 400 / 8 = 50 percent; among the sets of that
    // rate, measure 4 ends m, so the first is 1, 2, 3 and 5.
    static_assert(400 % 8 == 0 && 400 / 8 == 50);
    // 18 measures, four of them: 18 * 17 * 16 * 15 / 24 sets.
    static_assert(18 * 17 * 16 * 15 / 24 == 3060);
    // The class found the best rate: its own set is named with everyone who reached it, and
    // no other set of that rate.
    const std::vector<std::string> expected = {
        "Die Klasse hat die beste Auswahl gefunden (50,00 %, Ali): Name 3, Name 2, Name 1 und "
        "Name 5.",
        "Die Klasse hat 2 der 3.060 möglichen Auswahlen ausprobiert."};
    EXPECT_EQ(summary.All.Sentences, expected);
    EXPECT_EQ(summary.All.BestPossible, "");

    const ClassSummary tied = SummarizeClass({Played("Eva", {5, 1, 3, 2}, "50,00", 50, ours),
                                              Played("Ali", {3, 2, 1, 5}, "50,00", 50, ours),
                                              Played("Eva", {1, 2, 3, 5}, "50,00", 50, ours)},
                                             list, ',');
    EXPECT_EQ(tied.All.Sentences[0], "Die Klasse hat die beste Auswahl gefunden (50,00 %, Eva und "
                                     "Ali): Name 5, Name 1, Name 3 und Name 2.");

    // Short of the best: the best possible set is kept apart, to be shown when asked for.
    const ClassSummary point =
        SummarizeClass({Played("Eva", {1, 2, 6, 7}, "40.00", 40, ours)}, list, '.');
    const std::vector<std::string> short_ = {
        "Beste Auswahl der Klasse: Name 1, Name 2, Name 6 und Name 7 mit 40.00 % (Eva).",
        "Die Klasse hat 1 der 3,060 möglichen Auswahlen ausprobiert."};
    EXPECT_EQ(point.All.Sentences, short_);
    EXPECT_EQ(point.All.BestPossible,
              "Beste mögliche Auswahl der Liste: Name 1, Name 2, Name 3 und Name 5 mit 50.00 %.");
}

TEST(ClassSummary, NoGamesAndListsThatCannotBeCounted)
{
    const ClassSummary empty = SummarizeClass({}, List(), ',');
    ASSERT_EQ(empty.All.Sentences.size(), 1u);
    EXPECT_EQ(empty.All.Sentences[0], "Noch kein Spiel der Klasse mit dieser Liste.");
    EXPECT_FALSE(empty.All.BestPossible.empty());

    // Two measures of the same name: sets cannot be told apart, so none are counted.
    std::vector<std::string> lines = NamedLines();
    lines[std::size_t(NameLine(2))] = "Name 1";
    const MeasureList twice = ListOf(lines);
    const ClassSummary counted = SummarizeClass(
        {Played("Eva", {1, 3, 4, 5}, "0,00", 0, ListFingerprint(twice))}, twice, ',');
    EXPECT_EQ(counted.Games.size(), 1u);
    for (const std::string& sentence : counted.All.Sentences)
        EXPECT_EQ(sentence.find("ausprobiert"), std::string::npos) << sentence;

    // A list that is not complete: every game is of another list.
    const ClassSummary shortList =
        SummarizeClass({Played("Eva", {1, 2, 3, 5}, "50,00", 50, "01234567")}, ListOf({"a"}), ',');
    EXPECT_TRUE(shortList.Games.empty());
    EXPECT_EQ(shortList.OtherList.size(), 1u);
}

} // namespace
