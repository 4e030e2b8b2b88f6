#include "class_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <string>

#include "core/game.h"
#include "core/number_text.h"
#include "measures/cp1252.h"

namespace {

// A list at hand: its measures' numbers by name and their amounts.
struct KnownList
{
    std::multimap<std::string, int> NumberOf; // UTF-8 name to measure number
    std::array<std::array<float, 3>, MeasureCount> Amounts{};
    std::array<bool, MeasureCount> Readable{};
};

KnownList Known(const MeasureList& list, char decimalSeparator)
{
    KnownList known;
    for (int n = 1; n <= MeasureCount; ++n) {
        known.NumberOf.emplace(Cp1252ToUtf8(list.Line(NameLine(n))), n);
        try {
            auto& amounts = known.Amounts[std::size_t(n - 1)];
            amounts = {ParseAmount(list.Line(MAmountLine(n)), decimalSeparator),
                       ParseAmount(list.Line(CAmountLine(n)), decimalSeparator),
                       ParseAmount(list.Line(VAmountLine(n)), decimalSeparator)};
            known.Readable[std::size_t(n - 1)] = true;
        } catch (const std::exception&) {
        }
    }
    return known;
}

// The number of a text with either separator; NaN where it is none.
double NumberOf(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size()
               ? value
               : std::numeric_limits<double>::quiet_NaN();
}

// Whether the file's text is the value as the game shows it ("5", "5,00" and "5.00" alike).
bool Shows(const std::string& text, float value)
{
    const double shown = NumberOf(FormatNumberUtf8(value, '.'));
    const double claimed = NumberOf(text);
    return std::abs(shown - claimed) <= 1e-9 * std::max(1.0, std::abs(shown));
}

// Whether the measures numbers, played in their order from the start, give the game's values.
bool Gives(const KnownList& list, const std::array<int, 4>& numbers, const ClassGame& game)
{
    GameValues values = Game::Start;
    for (const int n : numbers) {
        if (!list.Readable[std::size_t(n - 1)])
            return false;
        const auto& amounts = list.Amounts[std::size_t(n - 1)];
        GameValues after;
        if (NextValues(values, n, amounts[0], amounts[1], amounts[2], after))
            return false;
        values = after;
    }
    return Shows(game.m, values.m) && Shows(game.c, values.c) && Shows(game.v, values.v) &&
           Shows(game.Rate, values.Rate);
}

// Whether some four different measures of the list with the game's names give its values; a
// list may name two measures alike.
bool Matches(const KnownList& list, const ClassGame& game)
{
    std::array<std::vector<int>, 4> candidates;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [first, last] = list.NumberOf.equal_range(game.Measures[i]);
        for (auto it = first; it != last; ++it)
            candidates[i].push_back(it->second);
        if (candidates[i].empty())
            return false;
    }
    for (const int a : candidates[0])
        for (const int b : candidates[1])
            for (const int c : candidates[2])
                for (const int d : candidates[3]) {
                    std::array<int, 4> numbers = {a, b, c, d};
                    std::array<int, 4> sorted = numbers;
                    std::sort(sorted.begin(), sorted.end());
                    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end() &&
                        Gives(list, numbers, game))
                        return true;
                }
    return false;
}

} // namespace

void CheckClassGames(std::vector<ClassGame>& games, std::span<const MeasureList* const> lists,
                     char decimalSeparator)
{
    std::map<std::string, KnownList> known; // by fingerprint
    for (const MeasureList* list : lists)
        if (list && list->Count() >= ListLineCount)
            known.emplace(ListFingerprint(*list), Known(*list, decimalSeparator));
    for (ClassGame& game : games) {
        const auto found = known.find(game.ListFingerprint);
        game.Mismatch = found != known.end() && !Matches(found->second, game);
    }
}
