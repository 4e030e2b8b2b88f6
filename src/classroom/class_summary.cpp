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
        if (!fingerprint.empty() && games[i].ListFingerprint == fingerprint && !games[i].Mismatch) {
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

// "Anna", "Anna und Ben", "Anna, Ben und Cem"; beyond five names the rest counted.
std::string JoinPlayers(const std::vector<std::string>& players)
{
    constexpr std::size_t MostNamed = 5;
    std::vector<std::string> named(
        players.begin(), players.begin() + std::ptrdiff_t(std::min(players.size(), MostNamed)));
    if (players.size() > MostNamed)
        named.push_back(std::to_string(players.size() - MostNamed) + " weitere");
    std::string text;
    for (std::size_t i = 0; i < named.size(); ++i)
        text += (i == 0 ? "" : i + 1 == named.size() ? " und " : ", ") + named[i];
    return text;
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

// The name without blanks around it and in lower case, so that "anna " and "Anna" are one
// player: ASCII and the letters of Latin-1 (Ä, Ö, Ü, À …) are folded.
std::string FoldedName(const std::string& name)
{
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::string folded = name.substr(first, name.find_last_not_of(" \t") + 1 - first);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = char(byte + 32);
        } else if (byte == 0xC3 && i + 1 < folded.size()) {
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                folded[i + 1] = char(next + 0x20);
            ++i;
        }
    }
    return folded;
}

// Player names: the trimmed name, and where the same name comes from more than one computer,
// "(Computer a1b2)" with that computer's own label, which stays the same whichever computers
// join and in whatever order their files are read.
void NamePlayers(std::vector<ClassGame>& games, std::vector<ClassGame>& otherList)
{
    std::map<std::string, std::set<std::string>> computersOf; // folded name to computers
    for (const auto* list : {&games, &otherList})
        for (const ClassGame& game : *list)
            computersOf[FoldedName(game.Name)].insert(game.Computer);
    for (auto* list : {&games, &otherList})
        for (ClassGame& game : *list) {
            const std::string folded = FoldedName(game.Name);
            const auto first = game.Name.find_first_not_of(" \t");
            game.Player =
                first == std::string::npos
                    ? game.Name
                    : game.Name.substr(first, game.Name.find_last_not_of(" \t") + 1 - first);
            if (computersOf[folded].size() > 1)
                game.Player += " (Computer " + (game.Computer.empty() ? "?" : game.Computer) + ")";
        }
}

// Picks, sets and sentences of games, highest rate first.
ClassCounts Count(const std::vector<ClassGame>& games, const ClassSummary& summary,
                  const std::map<std::string, int>& numberOf, bool namesDiffer,
                  const std::optional<MeasureSet>& best, char decimalSeparator)
{
    ClassCounts counts;
    std::string bestPossible;
    if (best) {
        std::array<std::string, 4> names;
        for (std::size_t i = 0; i < 4; ++i)
            names[i] = summary.MeasureNames[std::size_t(best->Measures[i] - 1)];
        bestPossible = "Beste mögliche Auswahl der Liste: " + JoinNames(names) + " mit " +
                       FormatNumberUtf8(best->Rate, decimalSeparator) + " %.";
    }
    std::set<std::array<int, 4>> sets;
    for (const ClassGame& game : games) {
        std::array<int, 4> set{};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto found = numberOf.find(game.Measures[i]);
            set[i] = found == numberOf.end() ? 0 : found->second;
            if (set[i] > 0)
                ++counts.Picks[std::size_t(set[i] - 1)];
        }
        std::sort(set.begin(), set.end());
        if (set[0] > 0)
            sets.insert(set);
    }
    counts.TriedSets = int(sets.size());

    if (games.empty()) {
        counts.Sentences.push_back("Noch kein Spiel der Klasse mit dieser Liste.");
        counts.BestPossible = bestPossible;
        return counts;
    }
    // Every player who reached the class's best rate, by the rate's text as shown.
    const ClassGame& top = games.front();
    std::vector<std::string> players;
    for (const ClassGame& game : games) {
        if (game.Rate != top.Rate)
            break;
        if (std::find(players.begin(), players.end(), game.Player) == players.end())
            players.push_back(game.Player);
    }
    if (best && FormatNumberUtf8(best->Rate, decimalSeparator) == top.Rate) {
        counts.Sentences.push_back("Die Klasse hat die beste Auswahl gefunden (" + top.Rate +
                                   " %, " + JoinPlayers(players) + "): " + JoinNames(top.Measures) +
                                   ".");
    } else {
        counts.Sentences.push_back("Beste Auswahl der Klasse: " + JoinNames(top.Measures) +
                                   " mit " + top.Rate + " % (" + JoinPlayers(players) + ").");
        counts.BestPossible = bestPossible;
    }
    if (namesDiffer)
        counts.Sentences.push_back("Die Klasse hat " + Grouped(counts.TriedSets, decimalSeparator) +
                                   " der " + Grouped(Analysis::SetCount, decimalSeparator) +
                                   " möglichen Auswahlen ausprobiert.");
    return counts;
}

} // namespace

std::string WithSeparator(std::string number, char decimalSeparator)
{
    for (char& character : number)
        if (character == ',' || character == '.')
            character = decimalSeparator;
    return number;
}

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
    // In the reader's numbers, whatever the writer's.
    for (ClassGame& game : games)
        for (std::string* number :
             {&game.m, &game.c, &game.v, &game.Rate, &game.SurplusRate, &game.Composition})
            *number = WithSeparator(std::move(*number), decimalSeparator);
    const std::string fingerprint = complete ? ListFingerprint(list) : std::string();
    SplitByRate(std::move(games), fingerprint, summary.Games, summary.OtherList);
    NamePlayers(summary.Games, summary.OtherList);

    std::set<std::pair<std::string, std::string>> seenPlayers; // folded name and computer
    for (const ClassGame& game : summary.Games)
        if (seenPlayers.emplace(FoldedName(game.Name), game.Computer).second)
            summary.PlayersBest.push_back(game);

    std::optional<MeasureSet> best;
    if (complete) {
        const Analysis analysis(list, decimalSeparator);
        if (analysis.PlayableCount() > 0)
            best = analysis.Best();
    }
    summary.All = Count(summary.Games, summary, numberOf, namesDiffer, best, decimalSeparator);
    summary.Best =
        Count(summary.PlayersBest, summary, numberOf, namesDiffer, best, decimalSeparator);
    return summary;
}
