#include "analysis.h"

#include <algorithm>
#include <exception>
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

// The exact end of the four measures, which no order changes: the sums commute, and measure 4
// sets m and v to 0 whenever it comes while c keeps every amount. Nothing where an amount is not
// exact or c + v ends at 0.
std::optional<Fraction>
ExactEnd(const std::array<int, 4>& set,
         const std::array<std::optional<ExactAmounts>, MeasureCount>& amounts)
{
    ExactValues values = ExactStart;
    for (const int n : set) {
        const auto& a = amounts[std::size_t(n - 1)];
        if (!a)
            return std::nullopt;
        values = ExactNext(values, n, *a);
    }
    return ExactRate(values);
}

bool Higher(const Fraction& a, const Fraction& b)
{
    return Compare(a, b) > 0;
}

} // namespace

std::vector<std::array<int, 4>> AllSets()
{
    // Made anew at each call: a look at the class folder may still run on its own thread while
    // the program ends, and a static would be destroyed under it.
    std::vector<std::array<int, 4>> all;
    all.reserve(Analysis::SetCount);
    std::array<int, 4> set{};
    for (set[0] = 1; set[0] <= MeasureCount; ++set[0])
        for (set[1] = set[0] + 1; set[1] <= MeasureCount; ++set[1])
            for (set[2] = set[1] + 1; set[2] <= MeasureCount; ++set[2])
                for (set[3] = set[2] + 1; set[3] <= MeasureCount; ++set[3])
                    all.push_back(set);
    return all;
}

Analysis::Analysis(const MeasureList& measures, char decimalSeparator)
{
    std::array<std::optional<Amounts>, MeasureCount> amounts;
    std::array<std::optional<ExactAmounts>, MeasureCount> exactAmounts;
    for (int n = 1; n <= MeasureCount; ++n) {
        amounts[std::size_t(n - 1)] = ReadAmounts(measures, n, decimalSeparator);
        exactAmounts[std::size_t(n - 1)] = ReadExactAmounts(measures, n, decimalSeparator);
    }

    exact_ = true;
    sets_.reserve(SetCount);
    for (const std::array<int, 4>& set : AllSets()) {
        if (!std::all_of(set.begin(), set.end(),
                         [&amounts](int n) { return amounts[std::size_t(n - 1)]; }))
            continue;
        std::optional<float> rate = Play(set, amounts);
        // A fault can hang on the order (a divisor that is 0 only on the way).
        for (auto order = set; !rate && std::next_permutation(order.begin(), order.end());)
            rate = Play(order, amounts);
        if (!rate)
            continue;
        const std::optional<Fraction> exact = ExactEnd(set, exactAmounts);
        exact_ = exact_ && exact;
        sets_.push_back({set, *rate, exact.value_or(Fraction{})});
    }
    if (sets_.empty())
        return;
    best_ = worst_ = sets_.front();
    for (const MeasureSet& played : sets_) {
        if (exact_ ? Higher(played.ExactRate, best_.ExactRate) : played.Rate > best_.Rate)
            best_ = played;
        if (exact_ ? Higher(worst_.ExactRate, played.ExactRate) : played.Rate < worst_.Rate)
            worst_ = played;
        if (exact_ ? Higher(played.ExactRate, *ExactRate(ExactStart))
                   : played.Rate > Game::Start.Rate)
            ++beatingStart_;
    }
    if (!exact_)
        return;
    ratesDescending_.reserve(sets_.size());
    for (const MeasureSet& played : sets_)
        ratesDescending_.push_back(played.ExactRate);
    std::sort(ratesDescending_.begin(), ratesDescending_.end(), Higher);
}

int Analysis::PlaceOf(const Fraction& rate) const
{
    // The first rate not above the given one: before it stand the higher ones.
    const auto higher =
        std::lower_bound(ratesDescending_.begin(), ratesDescending_.end(), rate, Higher);
    return static_cast<int>(higher - ratesDescending_.begin()) + 1;
}

std::vector<MeasureSet> Analysis::SetsWithRate(const Fraction& rate) const
{
    std::vector<MeasureSet> sets;
    if (exact_)
        std::copy_if(sets_.begin(), sets_.end(), std::back_inserter(sets),
                     [&rate](const MeasureSet& set) { return Compare(set.ExactRate, rate) == 0; });
    return sets;
}

int Analysis::CountWithRate(const Fraction& rate) const
{
    const auto [first, last] =
        std::equal_range(ratesDescending_.begin(), ratesDescending_.end(), rate, Higher);
    return static_cast<int>(last - first);
}
