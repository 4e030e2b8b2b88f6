// The order of a large class: every game of this list and of another list, each highest rate
// first and equal rates in the order read, against a stable sort done here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classroom/class_summary.h"
#include "list_builders.h"

namespace {

TEST(ClassSummaryOrder, ManyGamesWithTiesAndTwoLists)
{
    const MeasureList list = ListWith({{1, {"1", "0", "0"}}});
    const std::string ours = ListFingerprint(list);
    for (const int count : {0, 1, 2, 7, 500}) {
        SCOPED_TRACE(count);
        std::vector<ClassGame> games(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            ClassGame& game = games[std::size_t(i)];
            game.Name = "Spieler " + std::to_string(i); // tells the games apart
            game.Player = game.Name;                    // as the summary names them
            game.RateValue = (i * 37) % 11;             // many equal rates, in no order
            game.Rate = std::to_string(int(game.RateValue));
            game.ListKind = "Standardliste";
            game.ListFingerprint = i % 3 == 1 ? "0badf00d" : ours;
        }
        std::vector<ClassGame> expectedOurs, expectedOther;
        for (const ClassGame& game : games)
            (game.ListFingerprint == ours ? expectedOurs : expectedOther).push_back(game);
        const auto higher = [](const ClassGame& a, const ClassGame& b) {
            return a.RateValue > b.RateValue;
        };
        std::stable_sort(expectedOurs.begin(), expectedOurs.end(), higher);
        std::stable_sort(expectedOther.begin(), expectedOther.end(), higher);

        const ClassSummary summary = SummarizeClass(games, list, ',');
        EXPECT_EQ(summary.Games, expectedOurs);
        EXPECT_EQ(summary.OtherList, expectedOther);
    }
}

} // namespace
