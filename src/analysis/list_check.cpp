/*
 * Plays the orders of each set of usable measures twice side by side: in the game's floats, which
 * decide whether a pick stops the game, and in exact millionths for the rest. CheckList first
 * reads the list and groups equal measures. It then collects stops, odd ends and visible changes
 * game by game, but rates once per set. What needs all games played, the invisible measures and
 * the order of the stops, comes last.
 */
#include "list_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "analysis.h"
#include "core/game.h"
#include "core/number_text.h"

namespace {

struct Measure
{
    ExactAmounts exact;
    float dm, dc, dv; // as the game reads them
};

std::optional<Measure> ReadMeasure(const MeasureList& measures, int n, char decimalSeparator)
{
    const auto exact = ReadExactAmounts(measures, n, decimalSeparator);
    if (!exact)
        return std::nullopt;
    // An exact amount is one the game reads.
    return Measure{*exact, ParseAmount(measures.Line(MAmountLine(n)), decimalSeparator),
                   ParseAmount(measures.Line(CAmountLine(n)), decimalSeparator),
                   ParseAmount(measures.Line(VAmountLine(n)), decimalSeparator)};
}

// An end a student cannot explain by the formula: no surplus value or no variable capital where
// measure 4 did not set them to 0, or no positive capital at all.
bool OddEnd(const ExactValues& end)
{
    // After measure 4 both m and v are 0, so c alone decides.
    return (!end.Measure4Taken && (end.m <= 0 || end.v <= 0)) || end.c + end.v <= 0;
}

} // namespace

ListCheck CheckList(const MeasureList& measures, char decimalSeparator)
{
    ListCheck check;
    std::array<std::optional<Measure>, MeasureCount> list;
    for (int n = 1; n <= MeasureCount; ++n) {
        list[std::size_t(n - 1)] = ReadMeasure(measures, n, decimalSeparator);
        if (!list[std::size_t(n - 1)])
            check.Unusable.push_back(n);
    }

    // Measure 4 acts by its rule whatever its amounts, so it is like no other.
    std::vector<bool> grouped(MeasureCount + 1, false);
    for (int n = 1; n <= MeasureCount; ++n) {
        if (n == 4 || grouped[n] || !list[std::size_t(n - 1)])
            continue;
        std::vector<int> group{n};
        for (int k = n + 1; k <= MeasureCount; ++k)
            if (k != 4 && list[std::size_t(k - 1)] &&
                list[std::size_t(k - 1)]->exact == list[std::size_t(n - 1)]->exact) {
                group.push_back(k);
                // Keeps a later member from opening a group of its own: if 2, 5 and 9 are alike,
                // only 2, 5, 9 is listed and not 5, 9 as well.
                grouped[k] = true;
            }
        if (group.size() > 1)
            check.Identical.push_back(group);
    }

    std::array<bool, MeasureCount> visible{};
    // Holds places in check.Stops rather than pointers, since push_back may move the groups. The
    // places hold only until the sort at the end.
    std::map<std::vector<int>, std::size_t> stopGroups; // by the group's measures
    const Fraction startRate = *ExactRate(ExactStart);
    for (const std::array<int, 4>& set : AllSets()) {
        if (!std::all_of(set.begin(), set.end(),
                         [&list](int n) { return list[std::size_t(n - 1)]; }))
            continue;
        std::optional<ExactValues> end;
        // The set is ascending, the first permutation, so the loop meets all 24 orders before
        // next_permutation returns false.
        auto order = set;
        do {
            GameValues game = Game::Start;
            ExactValues exact = ExactStart;
            std::optional<Fraction> before = startRate;
            std::vector<int> changing; // the picks that changed c + v
            int picked = 0;
            bool stopped = false;
            for (; picked < 4; ++picked) {
                const int n = order[std::size_t(picked)];
                const Measure& m = *list[std::size_t(n - 1)];
                // On a stop the loop is left before the exact step: exact keeps the values before
                // the stopping pick, and picked is that pick's index.
                if (NextValues(game, n, m.dm, m.dc, m.dv, game)) {
                    stopped = true;
                    break;
                }
                const ExactValues next = ExactNext(exact, n, m.exact);
                if (next.c + next.v != exact.c + exact.v)
                    changing.push_back(n);
                exact = next;
                const std::optional<Fraction> after = ExactRate(exact);
                // A rate going from 20 to 20,004 is 2000 hundredths both times and does not count.
                // One visible pick in one order is enough, even if that game stops later.
                if (before && after && RoundedHundredths(*before) != RoundedHundredths(*after))
                    visible[std::size_t(n - 1)] = true;
                before = after;
            }
            if (!stopped) {
                // Each finished order writes the same end, because the exact sums do not depend on
                // the order. The continue below still runs the loop's condition and so moves on to
                // the next order.
                end = exact;
                if (OddEnd(exact))
                    ++check.OddEndGames;
                continue;
            }
            ++check.StoppingGames;
            // If 3 changes c + v, 7 does not and 12 stops the game, the key is 3, 12 while the
            // example keeps 3, 7, 12.
            std::vector<int> key = changing;
            key.push_back(order[std::size_t(picked)]);
            std::sort(key.begin(), key.end());
            key.erase(std::unique(key.begin(), key.end()), key.end());
            const std::vector<int> picks(order.begin(), order.begin() + picked + 1);
            // For a new key the stored place is the current size, so the group has to be appended
            // right away.
            const auto [at, added] = stopGroups.try_emplace(key, check.Stops.size());
            if (added)
                check.Stops.push_back({key, picks, 0});
            ListCheck::StoppingGroup& group = check.Stops[at->second];
            if (picks.size() < group.Example.size())
                group.Example = picks;
            ++group.Games;
        } while (std::next_permutation(order.begin(), order.end()));

        if (!end) {
            ++check.UnfinishableSets;
            continue;
        }
        // The count is raised only for an odd end, and its old value 0 marks the first such set.
        if (OddEnd(*end) && check.OddEndSets++ == 0)
            check.OddEndExample = set;
        const std::optional<Fraction> rate = ExactRate(*end);
        if (!rate)
            continue;
        // The first rated set is taken without a comparison, as BestRate holds no rate yet;
        // RatedSets may therefore go up only after both checks. The strict comparisons keep the
        // earlier set among equals.
        if (check.RatedSets == 0 || Compare(*rate, check.BestRate) > 0) {
            check.Best = set;
            check.BestRate = *rate;
        }
        if (check.RatedSets == 0 || Compare(*rate, check.WorstRate) < 0) {
            check.Worst = set;
            check.WorstRate = *rate;
        }
        if (Compare(*rate, startRate) > 0)
            ++check.BeatingStart;
        ++check.RatedSets;
    }

    for (int n = 1; n <= MeasureCount; ++n)
        if (list[std::size_t(n - 1)] && !visible[std::size_t(n - 1)])
            check.Invisible.push_back(n);
    std::stable_sort(check.Stops.begin(), check.Stops.end(),
                     [](const ListCheck::StoppingGroup& a, const ListCheck::StoppingGroup& b) {
                         if (a.Measures.size() != b.Measures.size())
                             return a.Measures.size() < b.Measures.size();
                         // Groups equal in both respects stay in the order in which they were
                         // found, as the sort is stable.
                         return a.Games > b.Games;
                     });
    return check;
}
