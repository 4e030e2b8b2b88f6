// The debrief of a game: each ratio's share of the change, the sentences that tell it, the counts
// and the questions, checked against arithmetic in whole-number fractions done here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "core/game.h"
#include "core/game_log.h"
#include "analysis/ratios.h"
#include "analysis/result_table.h"
#include "analysis/game_csv.h"
#include "analysis/verdict.h"
#include "list_builders.h"
#include "measures/cp1252.h"
#include "measures/list_file.h"

namespace {

// An exact fraction of whole numbers, always in lowest terms with a positive denominator.
struct Fraction
{
    __int128 n = 0;
    __int128 d = 1;

    Fraction(__int128 numerator = 0, __int128 denominator = 1) : n(numerator), d(denominator)
    {
        if (d < 0) {
            n = -n;
            d = -d;
        }
        const __int128 g = Gcd(n < 0 ? -n : n, d);
        if (g > 1) {
            n /= g;
            d /= g;
        }
    }
    static __int128 Gcd(__int128 a, __int128 b)
    {
        while (b != 0)
            a = std::exchange(b, a % b);
        return a;
    }
    friend Fraction operator+(Fraction a, Fraction b) { return {a.n * b.d + b.n * a.d, a.d * b.d}; }
    friend Fraction operator-(Fraction a, Fraction b) { return {a.n * b.d - b.n * a.d, a.d * b.d}; }
    friend Fraction operator*(Fraction a, Fraction b) { return {a.n * b.n, a.d * b.d}; }
    friend Fraction operator/(Fraction a, Fraction b) { return {a.n * b.d, a.d * b.n}; }
    friend bool operator==(Fraction a, Fraction b) { return a.n == b.n && a.d == b.d; }
    friend bool operator<(Fraction a, Fraction b) { return a.n * b.d < b.n * a.d; }
    friend bool operator>(Fraction a, Fraction b) { return b < a; }
    int Sign() const { return (n > 0) - (n < 0); }
};

// Hundredths, half away from zero.
long long Hundredths(Fraction x)
{
    const __int128 magnitude = x.n < 0 ? -x.n : x.n;
    const long long rounded = static_cast<long long>((magnitude * 200 + x.d) / (2 * x.d));
    return x.n < 0 ? -rounded : rounded;
}

std::string Text(long long hundredths)
{
    const long long magnitude = hundredths < 0 ? -hundredths : hundredths;
    const std::string cents = std::to_string(magnitude % 100);
    return (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100) + "," +
           (cents.size() < 2 ? "0" : "") + cents;
}

// An amount line as the list holds it: "3", "-1", "0,5".
Fraction ParseExact(const std::string& line)
{
    __int128 n = 0;
    __int128 d = 1;
    bool negative = false;
    bool fraction = false;
    for (const char ch : line) {
        if (ch == '-')
            negative = true;
        else if (ch == ',' || ch == '.')
            fraction = true;
        else if (ch >= '0' && ch <= '9') {
            n = n * 10 + (ch - '0');
            if (fraction)
                d *= 10;
        }
    }
    return {negative ? -n : n, d};
}

struct Exact
{
    Fraction m, c, v;
    bool measure4 = false;
};

const Exact Start{2, 8, 2};

struct ExactAmounts
{
    Fraction m, c, v;
};

std::array<ExactAmounts, MeasureCount> AmountsOf(const MeasureList& list)
{
    std::array<ExactAmounts, MeasureCount> amounts;
    for (int n = 1; n <= MeasureCount; ++n)
        amounts[std::size_t(n - 1)] = {ParseExact(list.Line(MAmountLine(n))),
                                       ParseExact(list.Line(CAmountLine(n))),
                                       ParseExact(list.Line(VAmountLine(n)))};
    return amounts;
}

Exact Next(Exact values, int n, const ExactAmounts& a)
{
    values.measure4 = values.measure4 || n == 4;
    if (values.measure4) {
        values.m = 0;
        values.v = 0;
        values.c = values.c + a.c;
        return values;
    }
    return {values.m + a.m, values.c + a.c, values.v + a.v, false};
}

// r(e, q) = 100 e / (q + 1) with e from one state and q from another.
Fraction R(const Exact& surplus, const Exact& composition)
{
    return Fraction(100) * (surplus.m / surplus.v) / (composition.c / composition.v + Fraction(1));
}

Fraction Rate(const Exact& values)
{
    return Fraction(100) * values.m / (values.c + values.v);
}

struct Split
{
    Fraction surplus, composition;
};

// The two-order split of the change from one state to another.
Split SplitOf(const Exact& from, const Exact& to)
{
    const Fraction surplus = (R(to, from) - R(from, from) + R(to, to) - R(from, to)) / Fraction(2);
    return {surplus, R(to, to) - R(from, from) - surplus};
}

bool Defined(const Exact& values)
{
    return values.v.n != 0 && (values.c + values.v).n != 0;
}

std::string Quoted(const std::string& name)
{
    return "„" + Cp1252ToUtf8(name) + "“";
}

std::string Names(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " und " : ", ") + Quoted(names[i]);
    return text;
}

// The lever lines the debrief must hold for picks played in this order, worked out here.
std::vector<std::string> ExpectedLevers(const std::vector<int>& order,
                                        const std::array<ExactAmounts, MeasureCount>& amounts,
                                        const MeasureList& list, bool finished)
{
    std::vector<Exact> states{Start};
    for (const int n : order)
        states.push_back(Next(states.back(), n, amounts[std::size_t(n - 1)]));
    const Exact& end = states.back();
    if (end.v.n == 0) {
        const auto four = std::find(order.begin(), order.end(), 4);
        if (four != order.end())
            return {"Seit " + Quoted(list.Line(NameLine(4))) +
                    " arbeitet niemand mehr gegen Lohn: Ohne lebendige Arbeit entsteht kein "
                    "Mehrwert, darum bleiben m und v bis zum Spielende 0, und m/v und c/v lassen "
                    "sich nicht berechnen."};
        return {std::string(finished ? "Am Ende" : "Jetzt") +
                " wird kein Lohn gezahlt (v = 0), darum lassen sich m/v und c/v nicht "
                "berechnen."};
    }
    const Split whole = SplitOf(Start, end);
    const bool picksDefined = std::all_of(states.begin(), states.end(), Defined);

    struct Lever
    {
        std::string name;
        Fraction from, to, share;
        Fraction Split::*part;
        bool percent;
    };
    const Lever levers[2] = {{"Der Mehrwert je Euro Lohn (m/v)", Fraction(100) * Start.m / Start.v,
                              Fraction(100) * end.m / end.v, whole.surplus, &Split::surplus, true},
                             {"Das Kapital für Maschinen und Material je Euro Lohn (c/v)",
                              Start.c / Start.v, end.c / end.v, whole.composition,
                              &Split::composition, false}};

    const auto sentence = [&](const Lever& lever) {
        const std::string unit = lever.percent ? " %" : "";
        const std::string from = Text(Hundredths(lever.from)) + unit;
        const std::string to = Text(Hundredths(lever.to)) + unit;
        std::string text =
            lever.name + (from == to              ? " blieb bei " + from
                          : lever.to > lever.from ? " stieg von " + from + " auf " + to
                                                  : " fiel von " + from + " auf " + to);
        const long long share = Hundredths(lever.share);
        text += share == 0
                    ? " und änderte die Profitrate nicht."
                    : std::string(share > 0 ? " und hob" : " und senkte") + " die Profitrate um " +
                          Text(share < 0 ? -share : share) + " Prozentpunkte.";
        // The picks whose own split moved the rate furthest the way the whole share went.
        const int direction = share == 0 ? 0 : lever.share.Sign();
        if (direction == 0 || !picksDefined)
            return text;
        std::optional<Fraction> most;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Fraction own =
                SplitOf(states[i], states[i + 1]).*lever.part * Fraction(direction);
            if (own.Sign() <= 0 || Hundredths(own) == 0)
                continue;
            if (most && own == *most) {
                names.push_back(list.Line(NameLine(order[i])));
            } else if (!most || own > *most) {
                most = own;
                names = {list.Line(NameLine(order[i]))};
            }
        }
        if (names.size() == 1)
            text += " Am stärksten wirkte dabei " + Names(names) + ".";
        else if (names.size() > 1)
            text += " Am stärksten wirkten dabei " + Names(names) + ", gleich stark.";
        return text;
    };
    const long long surplusShare = Hundredths(whole.surplus);
    const long long compositionShare = Hundredths(whole.composition);
    const bool compositionFirst = std::llabs(compositionShare) > std::llabs(surplusShare);
    std::vector<std::string> lines{sentence(levers[compositionFirst ? 1 : 0]),
                                   sentence(levers[compositionFirst ? 0 : 1])};
    if (Hundredths(whole.surplus + whole.composition) == 0 &&
        (surplusShare != 0 || compositionShare != 0))
        lines.push_back("Die beiden Anteile heben sich auf: Die Profitrate blieb bei " +
                        Text(Hundredths(Rate(end))) + " %.");
    return lines;
}

Game Played(const std::vector<int>& order, const MeasureList& list)
{
    Game game;
    game.NewGame();
    for (const int n : order)
        game.TakeMeasure(n, list, ',');
    return game;
}

// 1 adds 2 to m, 2 adds 1 to m, 3 adds 10 to c, 5 adds 2 to v, 6 takes 2 from m, 7 takes 4
// from m, 8 takes 2 from v, 9 and 10 add 1 to m and 1 to c; 4 is the special measure.
MeasureList HandList()
{
    return ListWith({{1, {"2", "0", "0"}},
                     {2, {"1", "0", "0"}},
                     {3, {"0", "10", "0"}},
                     {4, {"0", "0", "0"}},
                     {5, {"0", "0", "2"}},
                     {6, {"-2", "0", "0"}},
                     {7, {"-4", "0", "0"}},
                     {8, {"0", "0", "-2"}},
                     {9, {"1", "1", "0"}},
                     {10, {"1", "1", "0"}}});
}

bool Contains(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

} // namespace

TEST(RatioText, RoundsTheExactQuotientToTwoDecimals)
{
    const struct
    {
        const char* name;
        float m, c, v;
        const char* surplus;
        const char* composition;
    } cases[] = {
        {"four thirds", 4, 4, 3, "133,33 %", "1,33"},
        {"five thirds", 5, 5, 3, "166,67 %", "1,67"},
        {"a half hundredth rounds away from zero", 1, 1, 8, "12,50 %", "0,13"},
        {"the same below zero", -1, -1, 8, "-12,50 %", "-0,13"},
        {"a tiny negative value is no -0,00", -1, -1, 3e5f, "0,00 %", "0,00"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(SurplusValueRateText(test.m, test.v, ','), test.surplus);
        EXPECT_EQ(OrganicCompositionText(test.c, test.v, ','), test.composition);
    }
}

TEST(RatioText, TheCsvHoldsTheSameRoundedRatios)
{
    const FinishedGame game{"Anna", {"A", "B", "C", "D"}, {5, 5, 3, 45.4545441f, false}, "heute"};
    const auto cells = FinishedGameCells(game, ',');
    EXPECT_EQ(cells[9], "166,67");
    EXPECT_EQ(cells[10], "1,67");
    EXPECT_NE(GamesCsv({game}, ',').find(";166,67;1,67;heute\r\n"), std::string::npos);
}

TEST(RateShares, AddUpToTheChangeForAnyM)
{
    const struct
    {
        const char* name;
        GameValues to;
        long double surplus, composition;
    } cases[] = {
        // e 1 -> 0, q stays 4: all of the fall is m/v's.
        {"m falls to 0", {0, 8, 2, 0}, -20, 0},
        // e 1 -> -1, q 4 -> 9: r(e1,q0) = -20, r(e1,q1) = -10, r(e0,q1) = 10.
        {"m below 0 and more c", {-2, 18, 2, -10}, (-40.0L + -20.0L) / 2, -30 - (-30.0L)},
        // e 1 -> 2, q 4 -> 9: r(e1,q0) = 40, r(e1,q1) = r(e0,q0) = 20, r(e0,q1) = 10.
        {"cancelling shares", {4, 18, 2, 20}, 15, -15},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto shares = ShareOfChange(Game::Start, test.to);
        ASSERT_TRUE(shares);
        EXPECT_NEAR(double(shares->Surplus), double(test.surplus), 1e-12);
        EXPECT_NEAR(double(shares->Composition), double(test.composition), 1e-12);
    }
    EXPECT_FALSE(ShareOfChange(Game::Start, {0, 8, 0, 0}));
    EXPECT_FALSE(ShareOfChange(Game::Start, {1, -2, 2, 0}));
}

TEST(Verdict, HandComputedLeversForMBelowZeroVZeroAndCancellingShares)
{
    const MeasureList list = HandList();
    const Analysis analysis(list, ',');
    const struct
    {
        const char* name;
        std::vector<int> picks;
        std::vector<std::string> levers;
    } cases[] = {
        {"m falls to 0",
         {6, 11, 12, 13},
         {"Der Mehrwert je Euro Lohn (m/v) fiel von 100,00 % auf 0,00 % und senkte die "
          "Profitrate um 20,00 Prozentpunkte. Am stärksten wirkte dabei „Name 6“.",
          "Das Kapital für Maschinen und Material je Euro Lohn (c/v) blieb bei 4,00 und änderte "
          "die Profitrate nicht."}},
        // e 1 -> -1, q 4 -> 9: m/v's share (-40 - 20) / 2 = -30, c/v's 0 - (-10 - 20... ) below.
        // r(e1,q0) = -20, r(e0,q0) = 20, r(e1,q1) = -10, r(e0,q1) = 10: m/v -30, c/v -10 + 30 - 20
        // = 0, as the whole change is -30.
        // e 1 -> -1, q 4 -> 9: r(e1,q0) = -20, r(e0,q0) = 20, r(e1,q1) = -10, r(e0,q1) = 10, so
        // m/v's share is (-40 - 20) / 2 = -30, the whole change: c/v's share is 0.
        {"m below 0 with more machines",
         {3, 7, 11, 12},
         {"Der Mehrwert je Euro Lohn (m/v) fiel von 100,00 % auf -100,00 % und senkte die "
          "Profitrate um 30,00 Prozentpunkte. Am stärksten wirkte dabei „Name 7“.",
          "Das Kapital für Maschinen und Material je Euro Lohn (c/v) stieg von 4,00 auf 9,00 und "
          "änderte die Profitrate nicht."}},
        // m 4, c 18, v 2: 20 % again. r(e1,q0) = 40, r(e1,q1) = 20, r(e0,q1) = 10: m/v gives
        // (20 + 10) / 2 = 15 points, c/v takes them.
        {"cancelling shares",
         {1, 3, 11, 12},
         {"Der Mehrwert je Euro Lohn (m/v) stieg von 100,00 % auf 200,00 % und hob die "
          "Profitrate um 15,00 Prozentpunkte. Am stärksten wirkte dabei „Name 1“.",
          "Das Kapital für Maschinen und Material je Euro Lohn (c/v) stieg von 4,00 auf 9,00 und "
          "senkte die Profitrate um 15,00 Prozentpunkte. Am stärksten wirkte dabei „Name 3“.",
          "Die beiden Anteile heben sich auf: Die Profitrate blieb bei 20,00 %."}},
        // m 4, c 10, v 2. Pick 9 alone: m/v 9,55 and c/v -2,27 points; pick 10: 8,71 and -2,65.
        {"alike picks act differently from where they start",
         {9, 10, 11, 12},
         {"Der Mehrwert je Euro Lohn (m/v) stieg von 100,00 % auf 200,00 % und hob die "
          "Profitrate um 18,33 Prozentpunkte. Am stärksten wirkte dabei „Name 9“.",
          "Das Kapital für Maschinen und Material je Euro Lohn (c/v) stieg von 4,00 auf 5,00 und "
          "senkte die Profitrate um 5,00 Prozentpunkte. Am stärksten wirkte dabei „Name 10“."}},
        {"measure 4",
         {1, 4, 11, 12},
         {"Seit „Name 4“ arbeitet niemand mehr gegen Lohn: Ohne lebendige Arbeit entsteht kein "
          "Mehrwert, darum bleiben m und v bis zum Spielende 0, und m/v und c/v lassen sich "
          "nicht berechnen."}},
        {"v = 0 without measure 4",
         {8, 1, 3, 11},
         {"Am Ende wird kein Lohn gezahlt (v = 0), darum lassen sich m/v und c/v nicht "
          "berechnen."}},
        {"nothing moved",
         {11, 12, 13, 14},
         {"Der Mehrwert je Euro Lohn (m/v) blieb bei 100,00 % und änderte die Profitrate nicht.",
          "Das Kapital für Maschinen und Material je Euro Lohn (c/v) blieb bei 4,00 und änderte "
          "die Profitrate nicht."}},
    };
    const auto amounts = AmountsOf(list);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Game game = Played(test.picks, list);
        ASSERT_TRUE(game.Finished());
        const Verdict verdict = MakeVerdict(game, analysis, list, ',');
        EXPECT_EQ(verdict.Levers, test.levers);
        // The check of the shipped list below agrees with these hand-computed lines.
        EXPECT_EQ(ExpectedLevers(test.picks, amounts, list, true), test.levers);
    }
}

TEST(Verdict, EverySetOfTheShippedListInTwoOrdersMatchesExactFractions)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const Analysis analysis(list, ',');
    const auto amounts = AmountsOf(list);

    // Every set's exact final rate, for the place, the count and the best rate.
    std::vector<std::pair<std::array<int, 4>, Fraction>> sets;
    std::array<int, 4> set{};
    for (set[0] = 1; set[0] <= 18; ++set[0])
        for (set[1] = set[0] + 1; set[1] <= 18; ++set[1])
            for (set[2] = set[1] + 1; set[2] <= 18; ++set[2])
                for (set[3] = set[2] + 1; set[3] <= 18; ++set[3]) {
                    Exact values = Start;
                    bool playable = true;
                    for (const int n : set) {
                        values = Next(values, n, amounts[std::size_t(n - 1)]);
                        playable = playable && (values.c + values.v).n != 0;
                    }
                    // The shipped list ends every set in every order.
                    ASSERT_TRUE(playable);
                    sets.push_back({set, Rate(values)});
                }
    Fraction best = sets.front().second;
    for (const auto& played : sets)
        best = std::max(best, played.second);
    const int beating = int(std::count_if(sets.begin(), sets.end(),
                                          [](const auto& s) { return s.second > Fraction(20); }));
    EXPECT_EQ(analysis.PlayableCount(), int(sets.size()));

    for (const auto& [picks, rate] : sets) {
        for (const bool ascending : {true, false}) {
            std::vector<int> order(picks.begin(), picks.end());
            if (!ascending)
                std::reverse(order.begin(), order.end());
            SCOPED_TRACE(::testing::PrintToString(order));
            const Game game = Played(order, list);
            ASSERT_TRUE(game.Finished());
            const Verdict verdict = MakeVerdict(game, analysis, list, ',');
            ASSERT_EQ(verdict.Levers, ExpectedLevers(order, amounts, list, true));

            const int place = 1 + int(std::count_if(sets.begin(), sets.end(), [&](const auto& s) {
                                  return s.second > rate;
                              }));
            EXPECT_EQ(verdict.Best,
                      "Die beste Auswahl dieser Liste erreicht " + Text(Hundredths(best)) +
                          " %. Dein Platz: " + CountText(place, ',') + " von " +
                          CountText(int(sets.size()), ',') + "." +
                          (rate == best ? " Du hast die beste Auswahl gefunden." : ""));
            EXPECT_EQ(verdict.Counts.substr(0, verdict.Counts.find(" der ")),
                      CountText(beating, ','));

            // The table's ratios after each pick, rounded from the exact quotient.
            const auto rows = ResultRows(game, ',');
            Exact values = Start;
            for (std::size_t row = 0; row < rows.size(); ++row) {
                if (row > 0)
                    values = Next(values, order[row - 1], amounts[std::size_t(order[row - 1] - 1)]);
                const bool defined = values.v.n != 0;
                EXPECT_EQ(rows[row][8],
                          defined ? Text(Hundredths(Fraction(100) * values.m / values.v)) + " %"
                                  : "\u2013");
                EXPECT_EQ(rows[row][9], defined ? Text(Hundredths(values.c / values.v)) : "\u2013");
            }
        }
    }
}

TEST(Verdict, TellsNoBestSetBeforeTheEndAndCountsOnlyPlayableSets)
{
    // 6 cannot be read: the 680 sets with it cannot be played. Of the others, those with 1 and
    // without 4 beat the start: C(15,3) = 455.
    const MeasureList list = ListWith({{1, {"2", "0", "0"}}, {6, {"x", "0", "0"}}});
    const Analysis analysis(list, ',');
    ASSERT_EQ(analysis.PlayableCount(), 2380);

    Game game;
    const int picked[] = {1, 2, 3, 5};
    for (int picks = 0; picks <= 4; ++picks) {
        SCOPED_TRACE(picks);
        if (picks == 1)
            game.NewGame();
        if (picks > 0)
            game.TakeMeasure(picked[picks - 1], list, ',');
        const Verdict verdict = MakeVerdict(game, analysis, list, ',');
        const auto lines = verdict.Lines(true);
        const char* const results[] = {
            "Noch kein Spiel: gib deinen Namen ein und klicke auf „Neues Spiel“.",
            "Das Spiel läuft: 1 von 4 Maßnahmen gewählt, Profitrate bisher 40,00 % (Start: "
            "20,00 %).",
            "Das Spiel läuft: 2 von 4 Maßnahmen gewählt, Profitrate bisher 40,00 % (Start: "
            "20,00 %).",
            "Das Spiel läuft: 3 von 4 Maßnahmen gewählt, Profitrate bisher 40,00 % (Start: "
            "20,00 %).",
            "Deine Profitrate: 40,00 % – 20,00 Prozentpunkte mehr als zu Beginn (20,00 %)."};
        EXPECT_EQ(verdict.Result, results[picks]);
        EXPECT_EQ(verdict.Counts, "455 der 2.380 spielbaren Auswahlen schlagen die 20,00 % vom "
                                  "Start. 680 weitere Auswahlen lassen sich mit dieser Liste "
                                  "nicht zu Ende spielen.");
        if (picks < 4) {
            EXPECT_FALSE(Contains(lines, "Am besten")) << "the solution before the end";
            EXPECT_FALSE(Contains(lines, "Platz"));
            EXPECT_FALSE(Contains(lines, "beste Auswahl"));
        } else {
            EXPECT_EQ(verdict.Best, "Die beste Auswahl dieser Liste erreicht 40,00 %. Dein "
                                    "Platz: 1 von 2.380. Du hast die beste Auswahl gefunden.");
            EXPECT_EQ(verdict.BestSet, "Am besten wären „Name 1“, „Name 2“, „Name 3“ und "
                                       "„Name 5“ mit 40,00 %, am schlechtesten „Name 1“, "
                                       "„Name 2“, „Name 3“ und „Name 4“ mit 0,00 %.");
            EXPECT_TRUE(Contains(lines, verdict.BestSet));
            EXPECT_FALSE(Contains(verdict.Lines(), "Am besten")) << "only when asked for";
        }
    }
    // Lines() holds every part in the window's order.
    const Verdict verdict = MakeVerdict(game, analysis, list, ',');
    std::vector<std::string> order{verdict.Result, verdict.Best, verdict.BestSet, verdict.Counts};
    order.insert(order.end(), verdict.Levers.begin(), verdict.Levers.end());
    order.insert(order.end(), verdict.Questions.begin(), verdict.Questions.end());
    EXPECT_EQ(verdict.Lines(true), order);

    const Analysis none(MeasureList(), ',');
    EXPECT_EQ(MakeVerdict(game, none, list, ',').Lines(true),
              (std::vector<std::string>{
                  verdict.Result,
                  "Mit dieser Liste lässt sich keine Auswahl von vier Maßnahmen zu Ende spielen.",
                  verdict.Levers[0], verdict.Levers[1], verdict.Questions[0]}));
}

TEST(Verdict, QuestionsFittedToThePicksFromTheListsAmounts)
{
    const MeasureList list = HandList();
    const Analysis analysis(list, ',');
    const std::string always = "Zum Nachdenken: Wer bezahlt eine höhere Profitrate?";
    const struct
    {
        const char* name;
        std::vector<int> picks;
        std::vector<std::string> questions;
    } cases[] = {
        {"nothing fitted", {1, 2, 11, 12}, {always}},
        {"c up more than m, the rate down",
         {1, 3, 11, 12},
         {always, "„Name 3“ senkte in deinem Spiel die Profitrate – warum wählen Firmen so etwas "
                  "trotzdem?"}},
        {"alike amounts, and c up by as much as m with the rate down",
         {11, 9, 12, 10},
         {always, "„Name 9“ und „Name 10“ ändern die Profitrate genau gleich – ist es für die "
                  "Beschäftigten dasselbe?"}},
        {"after measure 4 nothing is alike any more", {4, 11, 12, 13}, {always}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Verdict verdict = MakeVerdict(Played(test.picks, list), analysis, list, ',');
        EXPECT_EQ(verdict.Questions, test.questions);
    }
    // A game under way gets the general question only.
    Game game;
    game.NewGame();
    game.TakeMeasure(3, list, ',');
    EXPECT_EQ(MakeVerdict(game, analysis, list, ',').Questions, std::vector<std::string>{always});
}
