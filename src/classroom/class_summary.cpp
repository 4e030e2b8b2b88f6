#include "class_summary.h"

#include <algorithm>
#include <map>
#include <set>

#include "analysis/analysis.h"
#include "core/number_text.h"
#include "measures/cp1252.h"

namespace {

// The games into those played with this list and the others, each highest rate first and among
// equal rates in the order read. A school year holds tens of thousands of games, which are large
// to move and to allocate afresh: the order is found on small keys, the games are put into it in
// their own vector, each moved once along the cycles of the order, and that vector becomes the
// games of this list.
void SplitByRate(std::vector<ClassGame>&& games, const std::string& fingerprint,
                 std::vector<ClassGame>& thisList, std::vector<ClassGame>& otherList)
{
    const std::size_t count = games.size();
    std::vector<std::pair<double, std::size_t>> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = {-games[i].RateValue, i};
    std::sort(order.begin(), order.end());
    // Place i receives the game at order[i].second.
    std::vector<bool> placed(count);
    for (std::size_t start = 0; start < count; ++start) {
        if (placed[start])
            continue;
        ClassGame first = std::move(games[start]);
        std::size_t to = start;
        while (true) {
            placed[to] = true;
            const std::size_t from = order[to].second;
            if (from == start) {
                games[to] = std::move(first);
                break;
            }
            games[to] = std::move(games[from]);
            to = from;
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!fingerprint.empty() && games[i].ListFingerprint == fingerprint) {
            if (kept != i)
                games[kept] = std::move(games[i]);
            ++kept;
        } else {
            otherList.push_back(std::move(games[i]));
        }
    }
    games.erase(games.begin() + std::ptrdiff_t(kept), games.end());
    thisList = std::move(games);
}

std::string JoinNames(const std::array<std::string, 4>& names)
{
    return names[0] + ", " + names[1] + ", " + names[2] + " und " + names[3];
}

// "3.060" with the thousands separator that goes with the decimal separator.
std::string Grouped(int number, char decimalSeparator)
{
    std::string digits = std::to_string(number);
    const char group = decimalSeparator == ',' ? '.' : ',';
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), 1, group);
    return digits;
}

} // namespace

ClassSummary SummarizeClass(std::vector<ClassGame> games, const MeasureList& list,
                            char decimalSeparator)
{
    ClassSummary summary;
    const bool complete = list.Count() >= ListLineCount;
    std::map<std::string, int> numberOf; // UTF-8 name to measure number
    bool namesDiffer = complete;
    if (complete)
        for (int n = 1; n <= MeasureCount; ++n) {
            summary.MeasureNames[std::size_t(n - 1)] = Cp1252ToUtf8(list.Line(NameLine(n)));
            namesDiffer =
                numberOf.emplace(summary.MeasureNames[std::size_t(n - 1)], n).second && namesDiffer;
        }
    const std::string fingerprint = complete ? ListFingerprint(list) : std::string();
    SplitByRate(std::move(games), fingerprint, summary.Games, summary.OtherList);

    std::set<std::string> seenPlayers;
    std::set<std::array<int, 4>> sets;
    for (const ClassGame& game : summary.Games) {
        if (seenPlayers.insert(game.Name).second)
            summary.PlayersBest.push_back(game);
        std::array<int, 4> set{};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto found = numberOf.find(game.Measures[i]);
            set[i] = found == numberOf.end() ? 0 : found->second;
            if (set[i] > 0)
                ++summary.Picks[std::size_t(set[i] - 1)];
        }
        std::sort(set.begin(), set.end());
        if (set[0] > 0)
            sets.insert(set);
    }
    summary.TriedSets = int(sets.size());

    if (summary.Games.empty()) {
        summary.Sentences.push_back("Noch kein Spiel der Klasse mit dieser Liste.");
    } else {
        const ClassGame& best = summary.Games.front();
        summary.Sentences.push_back("Bestes Set der Klasse: " + JoinNames(best.Measures) + " mit " +
                                    best.Rate + " % (" + best.Name + ").");
    }
    if (complete) {
        const Analysis analysis(list, decimalSeparator);
        if (analysis.PlayableCount() > 0) {
            std::array<std::string, 4> names;
            for (std::size_t i = 0; i < 4; ++i)
                names[i] = summary.MeasureNames[std::size_t(analysis.Best().Measures[i] - 1)];
            summary.Sentences.push_back(
                "Bestes mögliches Set der Liste: " + JoinNames(names) + " mit " +
                FormatNumberUtf8(analysis.Best().Rate, decimalSeparator) + " %.");
        }
    }
    if (namesDiffer && !summary.Games.empty())
        summary.Sentences.push_back(
            "Die Klasse hat " + Grouped(summary.TriedSets, decimalSeparator) + " der " +
            Grouped(Analysis::SetCount, decimalSeparator) + " möglichen Sets ausprobiert.");
    return summary;
}
