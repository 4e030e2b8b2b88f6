/*
 * Adds rates with names to a score list and compares the finished entry texts, highest rate first.
 * Each text is made with the separator given to its Add, so one list can mix both forms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/highscore.h"

using Entries = std::vector<std::string>;

TEST(Highscore, BuildsTheEntryText)
{
    Highscore list;
    // Two spaces part rate and name, and the name keeps its own blanks: 2E4 is followed by four.
    list.Add(35.294117f, "Rot", ',');
    list.Add(2e4f, "  Gr\u00FCn ", '.');
    EXPECT_EQ(list.Entries(), (Entries{"2E4    Gr\u00FCn ", "35,29  Rot"}));
}

TEST(Highscore, RanksByRateNotByText)
{
    // Sorted as text, 5,00 would come before 35,29 and 120,00.
    Highscore list;
    list.Add(35.29f, "Rot", ',');
    list.Add(5, "Blau", ',');
    list.Add(120, "Gelb", ',');
    list.Add(-3, "Minus", ',');
    list.Add(0, "Null", ',');
    EXPECT_EQ(list.Entries(),
              (Entries{"120,00  Gelb", "35,29  Rot", "5,00  Blau", "0,00  Null", "-3,00  Minus"}));
}

TEST(Highscore, EqualRatesKeepTheEarlierEntryAbove)
{
    Highscore list;
    list.Add(20, "Erste", ',');
    list.Add(20, "Zweite", ',');
    list.Add(20, "Erste", ',');
    EXPECT_EQ(list.Entries(), (Entries{"20,00  Erste", "20,00  Zweite", "20,00  Erste"}));
}

TEST(Highscore, KeepsTwentyAndDropsTheLowest)
{
    Highscore list;
    for (int i = 1; i <= 20; ++i)
        list.Add(float(i), "S" + std::to_string(i), ',');
    ASSERT_EQ(list.Entries().size(), 20u);

    const Entries full = list.Entries();
    list.Add(0.5f, "Neu", ',');
    EXPECT_EQ(list.Entries(), full) << "a new lowest entry is the one that goes";

    list.Add(1, "Gleich", ',');
    EXPECT_EQ(list.Entries(), full) << "the newest among equal lowest goes";

    // This pushes out S1 with its 1,00, which leaves S2 as the lowest.
    list.Add(100, "Beste", ',');
    EXPECT_EQ(list.Entries().size(), 20u);
    EXPECT_EQ(list.Entries().front(), "100,00  Beste");
    EXPECT_EQ(list.Entries().back(), "2,00  S2");
}
