#include "analysis.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <optional>

#include "core/game.h"
#include "core/number_text.h"

namespace {

struct Amounts
{
    float dm, dc, dv;
};

// The amounts of measure n, or nothing where a line is missing or not a number.
std::optional<Amounts> ReadAmounts(const MeasureList& measures, int n, char decimalSeparator)
{
    try {
        return Amounts{ParseAmount(measures.Line(MAmountLine(n)), decimalSeparator),
                       ParseAmount(measures.Line(CAmountLine(n)), decimalSeparator),
                       ParseAmount(measures.Line(VAmountLine(n)), decimalSeparator)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The final rate of the four measures picked in the given order, or nothing where a pick faults.
std::optional<float> Play(const std::array<int, 4>& order,
                          const std::array<std::optional<Amounts>, MeasureCount>& amounts)
{
    GameValues values = Game::Start;
    for (const int n : order) {
        const Amounts& a = *amounts[std::size_t(n - 1)];
        if (NextValues(values, n, a.dm, a.dc, a.dv, values))
            return std::nullopt;
    }
    return values.Rate;
}

} // namespace

Analysis::Analysis(const MeasureList& measures, char decimalSeparator)
{
    std::array<std::optional<Amounts>, MeasureCount> amounts;
    for (int n = 1; n <= MeasureCount; ++n)
        amounts[std::size_t(n - 1)] = ReadAmounts(measures, n, decimalSeparator);

    sets_.reserve(SetCount);
    ratesDescending_.reserve(SetCount);
    std::array<int, 4> set{};
    for (set[0] = 1; set[0] <= MeasureCount; ++set[0])
        for (set[1] = set[0] + 1; set[1] <= MeasureCount; ++set[1])
            for (set[2] = set[1] + 1; set[2] <= MeasureCount; ++set[2])
                for (set[3] = set[2] + 1; set[3] <= MeasureCount; ++set[3]) {
                    if (!std::all_of(set.begin(), set.end(),
                                     [&amounts](int n) { return amounts[std::size_t(n - 1)]; }))
                        continue;
                    std::optional<float> rate = Play(set, amounts);
                    // A fault can hang on the order (a divisor that is 0 only on the way).
                    for (auto order = set;
                         !rate && std::next_permutation(order.begin(), order.end());)
                        rate = Play(order, amounts);
                    if (!rate)
                        continue;
                    if (ratesDescending_.empty() || *rate > best_.Rate)
                        best_ = {set, *rate};
                    if (ratesDescending_.empty() || *rate < worst_.Rate)
                        worst_ = {set, *rate};
                    if (*rate > Game::Start.Rate)
                        ++beatingStart_;
                    sets_.push_back({set, *rate});
                    ratesDescending_.push_back(*rate);
                }
    std::sort(ratesDescending_.begin(), ratesDescending_.end(), std::greater<float>());
}

int Analysis::PlaceOf(float rate) const
{
    // The first rate not above the given one: before it stand the higher ones.
    const auto higher = std::lower_bound(ratesDescending_.begin(), ratesDescending_.end(), rate,
                                         std::greater<float>());
    return static_cast<int>(higher - ratesDescending_.begin()) + 1;
}

std::vector<MeasureSet> Analysis::SetsWithRate(float rate) const
{
    std::vector<MeasureSet> sets;
    std::copy_if(sets_.begin(), sets_.end(), std::back_inserter(sets),
                 [rate](const MeasureSet& set) { return set.Rate == rate; });
    return sets;
}

int Analysis::CountWithRate(float rate) const
{
    const auto [first, last] = std::equal_range(ratesDescending_.begin(), ratesDescending_.end(),
                                                rate, std::greater<float>());
    return static_cast<int>(last - first);
}
