/*
 * Turns a game's history into table cells and into a plain series of rates. Each row comes from
 * two neighbouring states, the values before a pick and those after it, so a pick's own effect
 * stands beside the totals it led to. A game that neither runs nor has picks gives an empty
 * vector; otherwise the start values come first.
 */
#include "result_table.h"

#include <cmath>

#include "core/number_text.h"
#include "ratios.h"

namespace {

// The change from before to after with its sign: "+1,00", "-2,00", "0,00".
std::string ChangeText(float before, float after, char decimalSeparator)
{
    const float change = static_cast<float>(static_cast<double>(after) - before);
    // Guards against a difference that is infinite or not a number, which would have no meaningful
    // sign or decimals.
    if (!std::isfinite(change))
        return "\u2013";
    const std::string text = FormatNumberUtf8(change, decimalSeparator);
    // A rise too small for the display gets no plus, so "+0,00" cannot appear.
    return change > 0 && text != FormatNumberUtf8(0, decimalSeparator) ? "+" + text : text;
}

} // namespace

std::vector<std::array<std::string, ResultColumns.size()>> ResultRows(const Game& game,
                                                                      char decimalSeparator)
{
    std::vector<std::array<std::string, ResultColumns.size()>> rows;
    if (!game.Running() && game.History().empty())
        return rows;
    const auto row = [decimalSeparator](std::string name, const GameValues* before,
                                        const GameValues& after) {
        const auto change = [&](float GameValues::*value) {
            return before ? ChangeText(before->*value, after.*value, decimalSeparator)
                          : std::string();
        };
        return std::array<std::string, ResultColumns.size()>{
            std::move(name),
            change(&GameValues::m),
            change(&GameValues::c),
            change(&GameValues::v),
            FormatNumberUtf8(after.m, decimalSeparator),
            FormatNumberUtf8(after.c, decimalSeparator),
            FormatNumberUtf8(after.v, decimalSeparator),
            FormatNumberUtf8(after.Rate, decimalSeparator) + " %",
            SurplusValueRateText(after.m, after.v, decimalSeparator),
            OrganicCompositionText(after.c, after.v, decimalSeparator)};
    };
    rows.push_back(row("Start", nullptr, Game::Start));
    const GameValues* before = &Game::Start;
    for (const Pick& pick : game.History()) {
        rows.push_back(row(pick.Name, before, pick.After));
        // The next row measures from here, not from the start: m going 2, 3, 3 gives "+1,00", then
        // "0,00".
        before = &pick.After;
    }
    return rows;
}

// Index 0 is the start, index i + 1 the rate after pick i.
std::vector<float> RateCourse(const Game& game)
{
    std::vector<float> rates;
    if (!game.Running() && game.History().empty())
        return rates;
    rates.push_back(Game::Start.Rate);
    for (const Pick& pick : game.History())
        rates.push_back(pick.After.Rate);
    return rates;
}
