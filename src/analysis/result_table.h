// The table of one game: the start and one row per pick, so each lever's change can be read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/game.h"

inline constexpr std::array<const char*, 10> ResultColumns = {
    "Maßnahme", "Δm", "Δc", "Δv", "m", "c", "v", "Profitrate", "m/v", "c/v"};

// The cells of each row in UTF-8: the measure's name ("Start" first), the changes of m, c and v
// that the pick made (the measure-4 rule included, "+1,00"), then m, c, v, the rate and the two
// ratios after it. Empty where the game never started.
std::vector<std::array<std::string, ResultColumns.size()>> ResultRows(const Game& game,
                                                                      char decimalSeparator);

// The rate after the start and after each pick, for the chart.
std::vector<float> RateCourse(const Game& game);
