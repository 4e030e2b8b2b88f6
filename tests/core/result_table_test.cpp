// The results table: one row per pick with each lever's change, the values and the ratios.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/result_table.h"
#include "core/game.h"
#include "list_builders.h"

TEST(ResultTable, RowsShowEachLeversChangeAndTheRatios)
{
    const MeasureList list = ListWith({{1, {"1", "-2", "0,5"}}, {4, {"5", "1", "-1"}}});
    Game game;
    EXPECT_TRUE(ResultRows(game, ',').empty());
    game.NewGame();
    game.TakeMeasure(1, list, ',');
    game.TakeMeasure(4, list, ',');
    const auto rows = ResultRows(game, ',');
    ASSERT_EQ(rows.size(), 3u);
    using Row = std::array<std::string, ResultColumns.size()>;
    EXPECT_EQ(rows[0],
              (Row{"Start", "", "", "", "2,00", "8,00", "2,00", "20,00 %", "100,00 %", "4,00"}));
    EXPECT_EQ(rows[1], (Row{"Name 1", "+1,00", "-2,00", "+0,50", "3,00", "6,00", "2,50", "35,29 %",
                            "120,00 %", "2,40"}));
    // Measure 4 sets m and v to 0: the change is what the values did, not the amounts read.
    EXPECT_EQ(rows[2], (Row{"Name 4", "-3,00", "+1,00", "-2,50", "0,00", "7,00", "0,00", "0,00 %",
                            "\u2013", "\u2013"}));
    EXPECT_EQ(RateCourse(game), (std::vector<float>{20, game.History()[0].After.Rate, 0}));
}
