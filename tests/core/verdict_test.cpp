// The debrief of a game: each pick's own step, the whole game in its two ratios, the place with
// its ties and the questions, checked against arithmetic in whole-number fractions done here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/game_csv.h"
#include "analysis/ratios.h"
#include "analysis/result_table.h"
#include "analysis/verdict.h"
#include "core/game.h"
#include "core/game_log.h"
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

// The split of a step's change between m/v and c/v, averaged over both orders of the two.
Split SplitOf(const Exact& from, const Exact& to)
{
    const Fraction surplus = (R(to, from) - R(from, from) + R(to, to) - R(from, to)) / Fraction(2);
    return {surplus, R(to, to) - R(from, from) - surplus};
}

Fraction Abs(Fraction x)
{
    return x.Sign() < 0 ? Fraction(0) - x : x;
}

std::string Quoted(const std::string& name)
{
    return "„" + Cp1252ToUtf8(name) + "“";
}

std::string Percent(Fraction x)
{
    return Text(Hundredths(x)) + " %";
}

// A whole amount with its sign: "+2", "-1".
std::string Signed(Fraction x)
{
    EXPECT_EQ(x.d, 1) << "the lists here hold whole amounts";
    return (x.n > 0 ? "+" : "") + std::to_string(static_cast<long long>(x.n));
}

const char* Verb(int sign)
{
    return sign > 0 ? "stieg" : sign < 0 ? "sank" : "gleich blieb";
}

std::optional<Direction> DirectionOf(int sign)
{
    return static_cast<Direction>(sign);
}

// A pick's step as the debrief must tell it, worked out here; the name in Windows-1252.
Step ExpectedStep(int k, const std::string& name, const Exact& from, const Exact& to,
                  const std::string& measure4Name)
{
    Step step;
    std::string changes;
    for (const auto& [letter, change] :
         {std::pair{"m", to.m - from.m}, {"c", to.c - from.c}, {"v", to.v - from.v}})
        if (change.Sign() != 0)
            changes += (changes.empty() ? "" : ", ") + std::string(letter) + " " + Signed(change);
    const int rate = (Rate(to) - Rate(from)).Sign();
    step.Rate = *DirectionOf(rate);
    step.Line = std::to_string(k) + ". " + Quoted(name) + ": " +
                (changes.empty() ? "m, c und v bleiben gleich" : changes) + " → Profitrate " +
                Percent(Rate(from)) + " → " + Percent(Rate(to)) + ", sie " +
                (rate == 0 ? "blieb gleich" : Verb(rate));
    if (to.measure4 && !from.measure4)
        step.Line += ". Nach Marx entsteht Mehrwert nur durch lebendige Arbeit: Ohne Arbeiter "
                     "bleiben m und v von jetzt an 0, Mehrwertrate und organische "
                     "Zusammensetzung sind nicht mehr definiert.";
    else if (from.measure4)
        step.Line += ". Seit " + Quoted(measure4Name) +
                     " bleiben m und v 0, nur c ändert sich; m/v und c/v sind nicht definiert.";
    else if (to.v.n == 0)
        step.Line += ". Jetzt wird kein Lohn gezahlt (v = 0): m/v und c/v sind nicht definiert, "
                     "solange v = 0 ist.";
    else if (from.v.n == 0)
        step.Line += ". Vorher war v = 0, darum lässt sich dieser Schritt nicht nach m/v und c/v "
                     "aufteilen.";
    if (from.v.n == 0 || to.v.n == 0)
        return step;

    const int surplus = (to.m / to.v - from.m / from.v).Sign();
    const int composition = (to.c / to.v - from.c / from.v).Sign();
    step.SurplusRate = DirectionOf(surplus);
    step.Composition = DirectionOf(composition);
    const Split split = SplitOf(from, to);
    const int surplusPush = split.surplus.Sign();
    const int compositionPush = split.composition.Sign();
    const std::string s = std::string("die Mehrwertrate m/v ") + Verb(surplus);
    const std::string c = std::string("die organische Zusammensetzung c/v ") + Verb(composition);
    const auto push = [](int sign) {
        return sign > 0 ? "hob" : "senkte";
    };
    if (surplus == 0 && composition == 0) {
        step.Line += ", weil die Mehrwertrate m/v und die organische Zusammensetzung c/v gleich "
                     "blieben.";
    } else if (surplus == 0 || composition == 0) {
        const std::string& moved = surplus != 0 ? s : c;
        const std::string& kept = surplus != 0 ? c : s;
        step.Line +=
            rate == 0 ? ", obwohl " + moved + ": Das wirkte in diesem Schritt nicht auf die Rate."
                      : ", weil " + moved + " und " + kept + ".";
    } else if (surplusPush == compositionPush && surplusPush != 0) {
        step.Line += ", weil " + s + " und " + c + ": Beides " + push(surplusPush) + " die Rate.";
    } else if (surplusPush != 0 && compositionPush != 0) {
        step.Line += ": " + s + " und " + push(surplusPush) + " die Rate, " + c + " und " +
                     push(compositionPush) + " sie; ";
        // Which part of the split is larger, told from their sizes alone.
        const Fraction a = Abs(split.surplus);
        const Fraction b = Abs(split.composition);
        step.Line += a == b  ? "beides hob sich in diesem Schritt genau auf."
                     : a > b ? "in diesem Schritt wog die Mehrwertrate mehr."
                             : "in diesem Schritt wog die organische Zusammensetzung mehr.";
    } else if (surplusPush != 0) {
        step.Line += ", weil " + s + "; " + c + ", wirkte aber nicht auf die Rate.";
    } else {
        step.Line += ": " + s + " und " + c + ", beides wirkte nicht auf die Rate.";
    }
    return step;
}

const std::string Rule = "Die Regel: Profitrate = Mehrwertrate : (c/v + 1). Sie steigt mit der "
                         "Mehrwertrate und sinkt mit der organischen Zusammensetzung, solange m, "
                         "c und v über 0 liegen.";

// The whole finished game in its two ratios, worked out here.
std::vector<std::string> ExpectedWhole(const Exact& end, const std::string& measure4Name)
{
    if (end.v.n == 0)
        return {end.measure4 ? "Am Ende sind m und v seit " + Quoted(measure4Name) +
                                   " 0: Mehrwertrate und organische Zusammensetzung lassen sich "
                                   "nicht berechnen."
                             : "Am Ende wird kein Lohn gezahlt (v = 0): Mehrwertrate m/v und "
                               "organische Zusammensetzung c/v lassen sich nicht berechnen.",
                Rule};
    const auto course = [](Fraction from, Fraction to, const std::string& unit) {
        const int sign = (to - from).Sign();
        if (sign == 0)
            return "steht wie zu Beginn bei " + Text(Hundredths(from)) + unit;
        return std::string(sign > 0 ? "stieg" : "sank") + " von " + Text(Hundredths(from)) + unit +
               " auf " + Text(Hundredths(to)) + unit;
    };
    return {"Im ganzen Spiel: Die Mehrwertrate m/v " +
                course(Fraction(100) * Start.m / Start.v, Fraction(100) * end.m / end.v, " %") +
                ", die organische Zusammensetzung c/v (Euro Kapital für Maschinen und Material "
                "je Euro Lohn) " +
                course(Start.c / Start.v, end.c / end.v, "") + ".",
            Rule};
}

// The states from the start through every pick.
std::vector<Exact> StatesOf(const std::vector<int>& order,
                            const std::array<ExactAmounts, MeasureCount>& amounts)
{
    std::vector<Exact> states{Start};
    for (const int n : order)
        states.push_back(Next(states.back(), n, amounts[std::size_t(n - 1)]));
    return states;
}

std::vector<Step> ExpectedSteps(const std::vector<int>& order,
                                const std::array<ExactAmounts, MeasureCount>& amounts,
                                const MeasureList& list)
{
    const std::vector<Exact> states = StatesOf(order, amounts);
    std::vector<Step> steps;
    for (std::size_t i = 0; i < order.size(); ++i)
        steps.push_back(ExpectedStep(int(i + 1), list.Line(NameLine(order[i])), states[i],
                                     states[i + 1], list.Line(NameLine(4))));
    return steps;
}

// The questions a finished game must get: the general one only after a rise, the one on the mass
// of surplus value for the first pick whose step lowered the rate and raised m.
std::vector<std::string> ExpectedQuestions(const std::vector<int>& order,
                                           const std::vector<Exact>& states,
                                           const MeasureList& list)
{
    std::vector<std::string> questions;
    if (Rate(states.back()) > Fraction(20))
        questions.push_back("Zum Nachdenken: Wer bezahlt eine höhere Profitrate?");
    for (std::size_t i = 0; i < order.size(); ++i)
        if (Rate(states[i + 1]) < Rate(states[i]) && states[i + 1].m > states[i].m) {
            questions.push_back(
                Quoted(list.Line(NameLine(order[i]))) + " senkte die Profitrate von " +
                Percent(Rate(states[i])) + " auf " + Percent(Rate(states[i + 1])) +
                ", hob aber die Profitmasse m (den Mehrwert in Euro) von " +
                Text(Hundredths(states[i].m)) + " auf " + Text(Hundredths(states[i + 1].m)) +
                ". Warum wählen Firmen so etwas trotzdem? Vergleiche m mit der Profitrate.");
            break;
        }
    return questions;
}

std::vector<std::string> Lines(const std::vector<Step>& steps)
{
    std::vector<std::string> lines;
    for (const Step& step : steps)
        lines.push_back(step.Line);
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
// from m, 8 takes 2 from v, 9 and 10 add 1 to m and 1 to c, 11 adds 2 to m and 10 to c; 4 is the
// special measure, 12 to 18 add nothing.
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
                     {10, {"1", "1", "0"}},
                     {11, {"2", "10", "0"}}});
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

TEST(Verdict, EachPickToldByItsOwnStep)
{
    const MeasureList list = HandList();
    const Analysis analysis(list, ',');
    const struct
    {
        const char* name;
        std::vector<int> picks;
        std::vector<std::string> steps; // every pick's line
        std::vector<std::string> whole;
    } cases[] = {
        // 11 from the start: m/v 1 -> 2, c/v 4 -> 9, 20 % -> 20 %; the split gives m/v
        // (40 - 20 + 20 - 10) / 2 = 15 points and c/v -15.
        {"two ratios that cancel in one step, then each alone",
         {11, 3, 6, 12},
         {"1. „Name 11“: m +2, c +10 → Profitrate 20,00 % → 20,00 %, sie blieb gleich: die "
          "Mehrwertrate m/v stieg und hob die Rate, die organische Zusammensetzung c/v stieg und "
          "senkte sie; beides hob sich in diesem Schritt genau auf.",
          "2. „Name 3“: c +10 → Profitrate 20,00 % → 13,33 %, sie sank, weil die organische "
          "Zusammensetzung c/v stieg und die Mehrwertrate m/v gleich blieb.",
          "3. „Name 6“: m -2 → Profitrate 13,33 % → 6,67 %, sie sank, weil die Mehrwertrate m/v "
          "sank und die organische Zusammensetzung c/v gleich blieb.",
          "4. „Name 12“: m, c und v bleiben gleich → Profitrate 6,67 % → 6,67 %, sie blieb "
          "gleich, weil die Mehrwertrate m/v und die organische Zusammensetzung c/v gleich "
          "blieben."},
         {"Im ganzen Spiel: Die Mehrwertrate m/v steht wie zu Beginn bei 100,00 %, die "
          "organische Zusammensetzung c/v (Euro Kapital für Maschinen und Material je Euro Lohn) "
          "stieg von 4,00 auf 14,00.",
          Rule}},
        // 9 from the start: m/v's part (30 - 20 + 27,27 - 18,18) / 2 = 9,55 points, c/v's -2,27.
        {"the larger part of one step named, and c/v without surplus value",
         {9, 7, 3, 12},
         {"1. „Name 9“: m +1, c +1 → Profitrate 20,00 % → 27,27 %, sie stieg: die Mehrwertrate "
          "m/v stieg und hob die Rate, die organische Zusammensetzung c/v stieg und senkte sie; "
          "in diesem Schritt wog die Mehrwertrate mehr.",
          "2. „Name 7“: m -4 → Profitrate 27,27 % → -9,09 %, sie sank, weil die Mehrwertrate m/v "
          "sank und die organische Zusammensetzung c/v gleich blieb.",
          // m = -1: more c/v now lifts the rate towards 0.
          "3. „Name 3“: c +10 → Profitrate -9,09 % → -4,76 %, sie stieg, weil die organische "
          "Zusammensetzung c/v stieg und die Mehrwertrate m/v gleich blieb.",
          "4. „Name 12“: m, c und v bleiben gleich → Profitrate -4,76 % → -4,76 %, sie blieb "
          "gleich, weil die Mehrwertrate m/v und die organische Zusammensetzung c/v gleich "
          "blieben."},
         {"Im ganzen Spiel: Die Mehrwertrate m/v sank von 100,00 % auf -50,00 %, die organische "
          "Zusammensetzung c/v (Euro Kapital für Maschinen und Material je Euro Lohn) stieg von "
          "4,00 auf 9,50.",
          Rule}},
        {"more capital where there is no surplus value",
         {6, 3, 12, 13},
         {"1. „Name 6“: m -2 → Profitrate 20,00 % → 0,00 %, sie sank, weil die Mehrwertrate m/v "
          "sank und die organische Zusammensetzung c/v gleich blieb.",
          "2. „Name 3“: c +10 → Profitrate 0,00 % → 0,00 %, sie blieb gleich, obwohl die "
          "organische Zusammensetzung c/v stieg: Das wirkte in diesem Schritt nicht auf die Rate.",
          "3. „Name 12“: m, c und v bleiben gleich → Profitrate 0,00 % → 0,00 %, sie blieb "
          "gleich, weil die Mehrwertrate m/v und die organische Zusammensetzung c/v gleich "
          "blieben.",
          "4. „Name 13“: m, c und v bleiben gleich → Profitrate 0,00 % → 0,00 %, sie blieb "
          "gleich, weil die Mehrwertrate m/v und die organische Zusammensetzung c/v gleich "
          "blieben."},
         {"Im ganzen Spiel: Die Mehrwertrate m/v sank von 100,00 % auf 0,00 %, die organische "
          "Zusammensetzung c/v (Euro Kapital für Maschinen und Material je Euro Lohn) stieg von "
          "4,00 auf 9,00.",
          Rule}},
        {"measure 4 and the picks after it",
         {1, 4, 3, 12},
         {"1. „Name 1“: m +2 → Profitrate 20,00 % → 40,00 %, sie stieg, weil die Mehrwertrate "
          "m/v stieg und die organische Zusammensetzung c/v gleich blieb.",
          "2. „Name 4“: m -4, v -2 → Profitrate 40,00 % → 0,00 %, sie sank. Nach Marx entsteht "
          "Mehrwert nur durch lebendige Arbeit: Ohne Arbeiter bleiben m und v von jetzt an 0, "
          "Mehrwertrate und organische Zusammensetzung sind nicht mehr definiert.",
          "3. „Name 3“: c +10 → Profitrate 0,00 % → 0,00 %, sie blieb gleich. Seit „Name 4“ "
          "bleiben m und v 0, nur c ändert sich; m/v und c/v sind nicht definiert.",
          "4. „Name 12“: m, c und v bleiben gleich → Profitrate 0,00 % → 0,00 %, sie blieb "
          "gleich. Seit „Name 4“ bleiben m und v 0, nur c ändert sich; m/v und c/v sind nicht "
          "definiert."},
         {"Am Ende sind m und v seit „Name 4“ 0: Mehrwertrate und organische Zusammensetzung "
          "lassen sich nicht berechnen.",
          Rule}},
        {"no wages for one step",
         {8, 5, 8, 12},
         {"1. „Name 8“: v -2 → Profitrate 20,00 % → 25,00 %, sie stieg. Jetzt wird kein Lohn "
          "gezahlt (v = 0): m/v und c/v sind nicht definiert, solange v = 0 ist.",
          "2. „Name 5“: v +2 → Profitrate 25,00 % → 20,00 %, sie sank. Vorher war v = 0, darum "
          "lässt sich dieser Schritt nicht nach m/v und c/v aufteilen."},
         {}},
    };
    const auto amounts = AmountsOf(list);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.whole.empty()) {
            // A list cannot hold one measure twice: this game stops after two picks.
            Game game = Played({test.picks[0], test.picks[1]}, list);
            const Verdict verdict = MakeVerdict(game, analysis, list, ',');
            EXPECT_EQ(Lines(verdict.Steps), test.steps);
            EXPECT_EQ(Lines(ExpectedSteps({test.picks[0], test.picks[1]}, amounts, list)),
                      test.steps);
            EXPECT_FALSE(verdict.Steps[0].SurplusRate);
            EXPECT_EQ(verdict.Steps[0].Rate, Direction::Rises);
            EXPECT_EQ(verdict.Steps[1].Rate, Direction::Falls);
            continue;
        }
        const Game game = Played(test.picks, list);
        ASSERT_TRUE(game.Finished());
        const Verdict verdict = MakeVerdict(game, analysis, list, ',');
        EXPECT_EQ(Lines(verdict.Steps), test.steps);
        EXPECT_EQ(verdict.Whole, test.whole);
        // The check of the shipped list below agrees with these hand-computed lines.
        EXPECT_EQ(Lines(ExpectedSteps(test.picks, amounts, list)), test.steps);
        EXPECT_EQ(ExpectedWhole(StatesOf(test.picks, amounts).back(), list.Line(NameLine(4))),
                  test.whole);
    }
}

TEST(Verdict, EverySetOfTheShippedListInTwoOrdersMatchesExactFractions)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const Analysis analysis(list, ',');
    const auto amounts = AmountsOf(list);
    const std::string measure4 = list.Line(NameLine(4));

    // Every set's exact final rate, for the place, the ties, the count and the best rate.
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
    Fraction worst = best;
    for (const auto& played : sets) {
        best = std::max(best, played.second);
        worst = std::min(worst, played.second);
    }
    std::map<std::pair<long long, long long>, int> withRate;
    for (const auto& played : sets)
        ++withRate[{static_cast<long long>(played.second.n),
                    static_cast<long long>(played.second.d)}];
    const auto countOf = [&withRate](Fraction rate) {
        return withRate.at({static_cast<long long>(rate.n), static_cast<long long>(rate.d)});
    };
    const int beating = int(std::count_if(sets.begin(), sets.end(),
                                          [](const auto& s) { return s.second > Fraction(20); }));
    EXPECT_EQ(analysis.PlayableCount(), int(sets.size()));
    const auto namesOf = [&list](const std::array<int, 4>& set) {
        std::string text;
        for (std::size_t i = 0; i < set.size(); ++i)
            text += (i == 0 ? "" : i == 3 ? " und " : ", ") + Quoted(list.Line(NameLine(set[i])));
        return text;
    };
    const auto setList = [&namesOf](const std::vector<std::array<int, 4>>& named) {
        std::string text;
        for (std::size_t i = 0; i < named.size() && i < 5; ++i)
            text += (i == 0 ? "" : "; ") + namesOf(named[i]);
        if (named.size() > 5)
            text += " und " + std::to_string(named.size() - 5) + " weitere";
        return text;
    };
    std::vector<std::array<int, 4>> bestSets;
    std::array<int, 4> firstWorst{};
    for (const auto& played : sets) {
        if (played.second == best)
            bestSets.push_back(played.first);
        if (played.second == worst && firstWorst[0] == 0)
            firstWorst = played.first;
    }
    const std::string worstText =
        countOf(worst) == 1
            ? " Am schlechtesten wäre " + namesOf(firstWorst) + " mit " + Percent(worst) + "."
            : " Am schlechtesten enden " + CountText(countOf(worst), ',') + " Auswahlen mit je " +
                  Percent(worst) + ", zum Beispiel " + namesOf(firstWorst) + ".";

    for (const auto& [picks, rate] : sets) {
        for (const bool ascending : {true, false}) {
            std::vector<int> order(picks.begin(), picks.end());
            if (!ascending)
                std::reverse(order.begin(), order.end());
            SCOPED_TRACE(::testing::PrintToString(order));
            const Game game = Played(order, list);
            ASSERT_TRUE(game.Finished());
            const Verdict verdict = MakeVerdict(game, analysis, list, ',');
            const std::vector<Exact> states = StatesOf(order, amounts);

            // Each pick's line and directions, from its own step.
            const std::vector<Step> steps = ExpectedSteps(order, amounts, list);
            ASSERT_EQ(verdict.Steps.size(), steps.size());
            for (std::size_t i = 0; i < steps.size(); ++i) {
                ASSERT_EQ(verdict.Steps[i].Line, steps[i].Line);
                EXPECT_EQ(verdict.Steps[i].Measure, order[i]);
                EXPECT_EQ(verdict.Steps[i].Rate, steps[i].Rate);
                EXPECT_EQ(verdict.Steps[i].SurplusRate, steps[i].SurplusRate);
                EXPECT_EQ(verdict.Steps[i].Composition, steps[i].Composition);
            }
            ASSERT_EQ(verdict.Whole, ExpectedWhole(states.back(), measure4));
            ASSERT_EQ(verdict.Questions, ExpectedQuestions(order, states, list));

            // No line anywhere credits a pick with a way its own step did not go.
            for (const std::string& line : verdict.Lines(true))
                for (std::size_t i = 0; i < order.size(); ++i) {
                    const std::string named = Quoted(list.Line(NameLine(order[i])));
                    if (line.find(named + " senkte die Profitrate") != std::string::npos) {
                        EXPECT_EQ(steps[i].Rate, Direction::Falls) << line;
                    }
                    if (line.find(named + " hob die Profitrate") != std::string::npos) {
                        EXPECT_EQ(steps[i].Rate, Direction::Rises) << line;
                    }
                }

            // The rate against the start.
            const long long difference = Hundredths(rate - Fraction(20));
            EXPECT_EQ(verdict.Result,
                      "Deine Profitrate: " + Percent(rate) + " – " +
                          (difference == 0 ? "genauso hoch wie zu Beginn (20,00 %)."
                                           : Text(std::llabs(difference)) + " Prozentpunkte " +
                                                 (difference > 0 ? "mehr" : "weniger") +
                                                 " als zu Beginn (20,00 %)."));

            // The place, the sets that share it, and the best sets.
            const int place = 1 + int(std::count_if(sets.begin(), sets.end(), [&](const auto& s) {
                                  return s.second > rate;
                              }));
            const int others = countOf(rate) - 1;
            const int bests = countOf(best);
            EXPECT_EQ(
                verdict.Best,
                "Die beste Auswahl dieser Liste erreicht " + Percent(best) + ". Dein Platz: " +
                    CountText(place, ',') + " von " + CountText(int(sets.size()), ',') +
                    (others == 0 ? ""
                     : others == 1
                         ? ", gemeinsam mit einer anderen Auswahl"
                         : ", gemeinsam mit " + CountText(others, ',') + " anderen Auswahlen") +
                    "." +
                    (rate == best ? bests == 1 ? " Du hast die beste Auswahl gefunden."
                                               : " Du hast eine der " + std::to_string(bests) +
                                                     " besten Auswahlen gefunden."
                                  : ""));
            std::vector<std::array<int, 4>> otherBests = bestSets;
            otherBests.erase(std::remove(otherBests.begin(), otherBests.end(), picks),
                             otherBests.end());
            const std::string bestText =
                rate == best ? otherBests.empty()
                                   ? "Deine Auswahl ist die beste: Keine andere erreicht " +
                                         Percent(best) + "."
                                   : "Deine Auswahl ist eine der besten; ebenso " + Percent(best) +
                                         (otherBests.size() == 1 ? " erreicht " : " erreichen ") +
                                         setList(otherBests) + "."
                : bestSets.size() == 1
                    ? "Am besten wäre " + namesOf(bestSets[0]) + " mit " + Percent(best) + "."
                    : "Am besten wären diese " + std::to_string(bestSets.size()) +
                          " Auswahlen mit je " + Percent(best) + ": " + setList(bestSets) + ".";
            EXPECT_EQ(verdict.BestSet, bestText + worstText);
            EXPECT_EQ(verdict.Counts.substr(0, verdict.Counts.find(" der ")),
                      CountText(beating, ','));

            // The table's ratios after each pick, rounded from the exact quotient.
            const auto rows = ResultRows(game, ',');
            for (std::size_t row = 0; row < rows.size(); ++row) {
                const Exact& values = states[row];
                const bool defined = values.v.n != 0;
                EXPECT_EQ(rows[row][8],
                          defined ? Text(Hundredths(Fraction(100) * values.m / values.v)) + " %"
                                  : "\u2013");
                EXPECT_EQ(rows[row][9], defined ? Text(Hundredths(values.c / values.v)) : "\u2013");
            }
        }
    }
    // The two best sets of the shipped list share their rate: both are named.
    EXPECT_EQ(bestSets.size(), 2u);
}

TEST(Verdict, TellsNoBestSetBeforeTheEndAndCountsOnlyPlayableSets)
{
    // 6 cannot be read: the 680 sets with it cannot be played. Of the others, those with 1 and
    // without 4 reach 40 % and beat the start: C(15,3) = 455. The 560 with 4 end at 0 %.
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
        EXPECT_EQ(verdict.Steps.size(), std::size_t(picks));
        if (picks > 0 && picks < 4) {
            EXPECT_EQ(verdict.Whole.front(),
                      "Bisher: Die Mehrwertrate m/v stieg von 100,00 % auf 200,00 %, die "
                      "organische Zusammensetzung c/v (Euro Kapital für Maschinen und Material je "
                      "Euro Lohn) steht wie zu Beginn bei 4,00.");
        }
        if (picks < 4) {
            EXPECT_FALSE(Contains(lines, "Am besten")) << "the solution before the end";
            EXPECT_FALSE(Contains(lines, "Platz"));
            EXPECT_FALSE(Contains(lines, "beste Auswahl"));
            EXPECT_FALSE(Contains(lines, "besten;"));
        } else {
            EXPECT_EQ(verdict.Best, "Die beste Auswahl dieser Liste erreicht 40,00 %. Dein "
                                    "Platz: 1 von 2.380, gemeinsam mit 454 anderen Auswahlen. Du "
                                    "hast eine der 455 besten Auswahlen gefunden.");
            // The player's set is not named again among the others.
            EXPECT_EQ(verdict.BestSet,
                      "Deine Auswahl ist eine der besten; ebenso 40,00 % erreichen „Name 1“, "
                      "„Name 2“, „Name 3“ und „Name 7“; „Name 1“, „Name 2“, „Name 3“ und „Name "
                      "8“; „Name 1“, „Name 2“, „Name 3“ und „Name 9“; „Name 1“, „Name 2“, „Name "
                      "3“ und „Name 10“; „Name 1“, „Name 2“, „Name 3“ und „Name 11“ und 449 "
                      "weitere. Am schlechtesten enden 560 Auswahlen mit je 0,00 %, zum Beispiel "
                      "„Name 1“, „Name 2“, „Name 3“ und „Name 4“.");
            EXPECT_TRUE(Contains(lines, verdict.BestSet));
            EXPECT_FALSE(Contains(verdict.Lines(), "besten;")) << "only when asked for";
        }
    }
    // Lines() holds every part in the window's order.
    const Verdict verdict = MakeVerdict(game, analysis, list, ',');
    std::vector<std::string> order{verdict.Result, verdict.Best, verdict.BestSet, verdict.Counts};
    const std::vector<std::string> steps = Lines(verdict.Steps);
    order.insert(order.end(), steps.begin(), steps.end());
    order.insert(order.end(), verdict.Whole.begin(), verdict.Whole.end());
    order.insert(order.end(), verdict.Questions.begin(), verdict.Questions.end());
    EXPECT_EQ(verdict.Lines(true), order);

    const Analysis none(MeasureList(), ',');
    std::vector<std::string> without{
        verdict.Result,
        "Mit dieser Liste lässt sich keine Auswahl von vier Maßnahmen zu Ende spielen."};
    without.insert(without.end(), steps.begin(), steps.end());
    without.insert(without.end(), verdict.Whole.begin(), verdict.Whole.end());
    without.insert(without.end(), verdict.Questions.begin(), verdict.Questions.end());
    EXPECT_EQ(MakeVerdict(game, none, list, ',').Lines(true), without);
}

TEST(Verdict, BestAndWorstSetsWithAndWithoutTies)
{
    // 1 and 2 lift m, 3 adds c, the others add nothing: every {1, 2} with two of the 14 others
    // but 3 and 4 reaches 50 %, C(14,2) = 91 sets; the C(17,3) = 680 sets with 4 end at 0 %.
    const MeasureList ties =
        ListWith({{1, {"2", "0", "0"}}, {2, {"1", "0", "0"}}, {3, {"0", "10", "0"}}});
    EXPECT_EQ(MakeVerdict(Played({3, 5, 6, 7}, ties), Analysis(ties, ','), ties, ',').BestSet,
              "Am besten wären diese 91 Auswahlen mit je 50,00 %: „Name 1“, „Name 2“, „Name 5“ "
              "und „Name 6“; „Name 1“, „Name 2“, „Name 5“ und „Name 7“; „Name 1“, „Name 2“, "
              "„Name 5“ und „Name 8“; „Name 1“, „Name 2“, „Name 5“ und „Name 9“; „Name 1“, "
              "„Name 2“, „Name 5“ und „Name 10“ und 86 weitere. Am schlechtesten enden 680 "
              "Auswahlen mit je 0,00 %, zum Beispiel „Name 1“, „Name 2“, „Name 3“ und „Name 4“.");

    // {1, 2, 5, 6}: m 12, c 8, v 2, 120 %, alone on top; {8, 9, 10, 11}: m -4, -40 %, alone at
    // the bottom.
    const MeasureList single = ListWith({{1, {"2", "0", "0"}},
                                         {2, {"1", "0", "0"}},
                                         {3, {"0", "10", "0"}},
                                         {5, {"3", "0", "0"}},
                                         {6, {"4", "0", "0"}},
                                         {8, {"-3", "0", "0"}},
                                         {9, {"-1", "0", "0"}},
                                         {10, {"-1", "0", "0"}},
                                         {11, {"-1", "0", "0"}}});
    const Analysis analysis(single, ',');
    const std::string worst =
        " Am schlechtesten wäre „Name 8“, „Name 9“, „Name 10“ und „Name 11“ mit -40,00 %.";
    const Verdict found = MakeVerdict(Played({6, 5, 2, 1}, single), analysis, single, ',');
    EXPECT_EQ(found.BestSet,
              "Deine Auswahl ist die beste: Keine andere erreicht 120,00 %." + worst);
    EXPECT_EQ(found.Best, "Die beste Auswahl dieser Liste erreicht 120,00 %. Dein Platz: 1 von "
                          "3.060. Du hast die beste Auswahl gefunden.");
    EXPECT_EQ(MakeVerdict(Played({6, 5, 2, 3}, single), analysis, single, ',').BestSet,
              "Am besten wäre „Name 1“, „Name 2“, „Name 5“ und „Name 6“ mit 120,00 %." + worst);
}

TEST(Verdict, QuestionsOnlyWhereTheyFitThisGame)
{
    const MeasureList list = HandList();
    const Analysis analysis(list, ',');
    const std::string rise = "Zum Nachdenken: Wer bezahlt eine höhere Profitrate?";
    const struct
    {
        const char* name;
        std::vector<int> picks;
        std::vector<std::string> questions;
    } cases[] = {
        {"a rise", {1, 2, 12, 13}, {rise}},
        {"a fall without more m: nothing to ask", {11, 3, 6, 12}, {}},
        // 11 after 1: m 4 -> 6, c 8 -> 18: 40 % -> 30 %.
        {"a pick that lowered the rate and raised m",
         {1, 11, 12, 13},
         {rise, "„Name 11“ senkte die Profitrate von 40,00 % auf 30,00 %, hob aber die "
                "Profitmasse m (den Mehrwert in Euro) von 4,00 auf 6,00. Warum wählen Firmen so "
                "etwas trotzdem? Vergleiche m mit der Profitrate."}},
        {"alike amounts, both raising the rate",
         {12, 9, 13, 10},
         {rise, "„Name 9“ und „Name 10“ ändern m, c und v um dieselben Beträge – ist es für die "
                "Beschäftigten dasselbe?"}},
        {"after measure 4 nothing is alike any more", {4, 9, 10, 13}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Verdict verdict = MakeVerdict(Played(test.picks, list), analysis, list, ',');
        EXPECT_EQ(verdict.Questions, test.questions);
    }
    // A game under way is asked about a rise only while its rate stands above the start.
    Game game;
    game.NewGame();
    EXPECT_TRUE(MakeVerdict(game, analysis, list, ',').Questions.empty());
    game.TakeMeasure(1, list, ',');
    EXPECT_EQ(MakeVerdict(game, analysis, list, ',').Questions, std::vector<std::string>{rise});
    game.TakeMeasure(3, list, ',');
    EXPECT_TRUE(MakeVerdict(game, analysis, list, ',').Questions.empty());
}

// A guess before each pick: the line says it beside the step, right exactly where it is the way
// the rate went in that pick's own step, worked out here with exact fractions. Every set of the
// shipped list in both orders, each pick guessed each of the three ways in turn.
TEST(Verdict, GuessesAreRightExactlyWhereTheyMatchTheStepsOwnDirection)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const Analysis analysis(list, ',');
    const auto amounts = AmountsOf(list);
    constexpr std::array<Direction, 3> guesses = {Direction::Rises, Direction::Stays,
                                                  Direction::Falls};
    const auto word = [](Direction guess) {
        return guess == Direction::Rises   ? std::string("steigt")
               : guess == Direction::Falls ? std::string("sinkt")
                                           : std::string("bleibt gleich");
    };
    int games = 0;
    std::array<int, 3> rightByGuess{};
    std::array<int, 3> madeByGuess{};
    std::array<int, 4> set{};
    for (set[0] = 1; set[0] <= 18; ++set[0])
        for (set[1] = set[0] + 1; set[1] <= 18; ++set[1])
            for (set[2] = set[1] + 1; set[2] <= 18; ++set[2])
                for (set[3] = set[2] + 1; set[3] <= 18; ++set[3])
                    for (const bool descending : {false, true}) {
                        std::array<int, 4> order = set;
                        if (descending)
                            std::reverse(order.begin(), order.end());
                        Game game;
                        game.NewGame();
                        Exact values = Start;
                        int right = 0;
                        std::vector<std::string> wrong;
                        std::array<Direction, 4> guessed{};
                        std::array<int, 4> expected{};
                        for (std::size_t i = 0; i < 4; ++i) {
                            const int n = order[i];
                            guessed[i] = guesses[std::size_t(games + int(i)) % 3];
                            const Exact next = Next(values, n, amounts[std::size_t(n - 1)]);
                            expected[i] = (Rate(next) - Rate(values)).Sign();
                            const std::string& name = list.Line(NameLine(n)); // Windows-1252
                            if (static_cast<int>(guessed[i]) == expected[i])
                                ++right;
                            else
                                wrong.push_back("Zu " + Quoted(name) + " hattest du „" +
                                                word(guessed[i]) + "“ geschätzt. Die Profitrate " +
                                                (expected[i] > 0   ? "stieg"
                                                 : expected[i] < 0 ? "sank"
                                                                   : "blieb gleich") +
                                                " (" + Percent(Rate(values)) + " → " +
                                                Percent(Rate(next)) + ")");
                            game.TakeMeasure(n, list, ',', guessed[i]);
                            values = next;
                        }
                        ++games;
                        const Verdict verdict = MakeVerdict(game, analysis, list, ',');
                        SCOPED_TRACE(verdict.Steps[0].Line);
                        ASSERT_EQ(verdict.Steps.size(), 4u);
                        for (std::size_t i = 0; i < 4; ++i) {
                            const bool isRight = static_cast<int>(guessed[i]) == expected[i];
                            const std::size_t kind = std::size_t(1 - static_cast<int>(guessed[i]));
                            rightByGuess[kind] += isRight;
                            ++madeByGuess[kind];
                            const std::string said =
                                " Deine Schätzung: „" + word(guessed[i]) +
                                (isRight ? "“ – richtig." : "“ – nicht richtig.");
                            const std::string& line = verdict.Steps[i].Line;
                            ASSERT_TRUE(line.ends_with(said)) << line;
                        }
                        ASSERT_EQ(verdict.Predictions.size(), 1 + wrong.size());
                        EXPECT_EQ(verdict.Predictions[0],
                                  std::to_string(right) + " von 4 richtig geschätzt.");
                        for (std::size_t k = 0; k < wrong.size(); ++k)
                            ASSERT_TRUE(verdict.Predictions[k + 1].starts_with(wrong[k] + ", ") ||
                                        verdict.Predictions[k + 1].starts_with(wrong[k] + ": ") ||
                                        verdict.Predictions[k + 1].starts_with(wrong[k] + ". "))
                                << verdict.Predictions[k + 1] << "\n  wanted " << wrong[k];
                        // The lines the window shows hold the guesses after the steps.
                        const auto lines = verdict.Lines();
                        const auto summary =
                            std::find(lines.begin(), lines.end(), verdict.Predictions[0]);
                        ASSERT_NE(summary, lines.end());
                        EXPECT_EQ(*(summary - 1), verdict.Steps[3].Line);
                    }
    // Each of the three guesses is right somewhere and wrong somewhere.
    for (std::size_t kind = 0; kind < 3; ++kind) {
        EXPECT_GT(rightByGuess[kind], 0);
        EXPECT_LT(rightByGuess[kind], madeByGuess[kind]);
    }
}

TEST(Verdict, NoGuessesNoGuessLines)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    Game game;
    game.NewGame();
    for (const int n : {1, 2})
        game.TakeMeasure(n, list, ',');
    const Verdict verdict = MakeVerdict(game, Analysis(list, ','), list, ',');
    EXPECT_TRUE(verdict.Predictions.empty());
    for (const Step& step : verdict.Steps) {
        EXPECT_FALSE(step.Prediction);
        EXPECT_EQ(step.Line.find("Schätzung"), std::string::npos) << step.Line;
    }
}

// The way of the rate between two states as the game records it for the class file, against
// exact fractions, for every pick of every measure from the start and after each other measure.
TEST(RateDirection, MatchesExactFractions)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const auto amounts = AmountsOf(list);
    int each[3] = {};
    for (int first = 1; first <= 18; ++first)
        for (int second = 1; second <= 18; ++second) {
            if (second == first)
                continue;
            Game game;
            game.NewGame();
            game.TakeMeasure(first, list, ',');
            game.TakeMeasure(second, list, ',');
            const Exact one = Next(Start, first, amounts[std::size_t(first - 1)]);
            const Exact two = Next(one, second, amounts[std::size_t(second - 1)]);
            const int want = (Rate(two) - Rate(one)).Sign();
            SCOPED_TRACE(std::to_string(first) + ", " + std::to_string(second));
            EXPECT_EQ(
                static_cast<int>(RateDirection(game.History()[0].After, game.History()[1].After)),
                want);
            ++each[want + 1];
            GameLog log;
            game.TakeMeasure(first == 3 || second == 3 ? 5 : 3, list, ',');
            game.TakeMeasure(first == 6 || second == 6 ? 7 : 6, list, ',');
            log.Add(game, "Rot", "16.12.2026 07:01");
            EXPECT_EQ(static_cast<int>(log.Entries()[0].Effects[1]), want);
            EXPECT_EQ(static_cast<int>(log.Entries()[0].Effects[0]),
                      (Rate(one) - Rate(Start)).Sign());
        }
    EXPECT_GT(each[0], 0);
    EXPECT_GT(each[2], 0);
}
