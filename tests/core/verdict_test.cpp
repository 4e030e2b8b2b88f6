// The debrief of a game: its result, place and guesses first, each pick's own step with its
// reason, the whole game in its two ratios and the questions, checked against arithmetic in
// whole-number fractions done here, for the shipped list and for lists of our own.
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
struct Rational
{
    // 64 bits would not do: in the huge list a value near 10^9 with six places has parts near
    // 10^15, and comparing two rates multiplies such a part with the other rate's numerator, which
    // gives products near 10^23.
    __int128 n = 0;
    __int128 d = 1;

    // Not explicit on purpose of use: whole numbers convert by themselves in "values.m = 0" or
    // Exact{2, 8, 2}. The sign moves to the numerator first, then both parts are divided by their
    // common divisor: 6 / -4 becomes -3 / 2, and 0 / 7 becomes 0 / 1, so each value has one form.
    // The denominator must not be 0; nothing here catches it.
    Rational(__int128 numerator = 0, __int128 denominator = 1) : n(numerator), d(denominator)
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
    // Euclid's algorithm for two numbers that are not negative. Gcd(0, d) is d, which is what
    // turns every zero into 0 / 1.
    static __int128 Gcd(__int128 a, __int128 b)
    {
        // a % b is worked out before exchange stores it in b, so a receives the old b and b the
        // remainder in one step.
        while (b != 0)
            a = std::exchange(b, a % b);
        return a;
    }
    // The results go through the constructor, so sums and products come out reduced too and a
    // chain of steps does not let the parts grow without need.
    friend Rational operator+(Rational a, Rational b) { return {a.n * b.d + b.n * a.d, a.d * b.d}; }
    friend Rational operator-(Rational a, Rational b) { return {a.n * b.d - b.n * a.d, a.d * b.d}; }
    friend Rational operator*(Rational a, Rational b) { return {a.n * b.n, a.d * b.d}; }
    // b must not be 0, as its numerator becomes the denominator. A negative b is fine: the
    // constructor moves the sign up. Callers look at v before they divide by it.
    friend Rational operator/(Rational a, Rational b) { return {a.n * b.d, a.d * b.n}; }
    // Comparing the parts is enough because both sides are in lowest terms with a positive
    // denominator; 1/2 and 2/4 have the same parts by the time they get here.
    friend bool operator==(Rational a, Rational b) { return a.n == b.n && a.d == b.d; }
    // Cross multiplication keeps the direction only because both denominators are above 0.
    friend bool operator<(Rational a, Rational b) { return a.n * b.d < b.n * a.d; }
    friend bool operator>(Rational a, Rational b) { return b < a; }
    // Gives -1, 0 or 1, the same numbers that the casts to and from Direction below rely on for
    // falls, stays and rises.
    int Sign() const { return (n > 0) - (n < 0); }
};

// Hundredths, half away from zero.
__int128 Hundredths(Rational x)
{
    // Rounds the magnitude and puts the sign back afterwards, so that halves go away from zero on
    // both sides. Integer division cuts off, hence the added half: 1/8 gives (200 + 8) / 16 = 13,
    // and -1/8 gives -13.
    const __int128 magnitude = x.n < 0 ? -x.n : x.n;
    const __int128 rounded = (magnitude * 200 + x.d) / (2 * x.d);
    return x.n < 0 ? -rounded : rounded;
}

// Expects a number that is not negative: the remainder of a negative one would be negative and
// give no digit. The loop tests at its end, so 0 comes out as "0" and not as an empty string.
std::string Digits(__int128 x)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(x % 10)));
        x /= 10;
    } while (x > 0);
    return digits;
}

// The sign is read from the rounded number, so a tiny negative value that rounds to 0 prints
// "0,00" without a minus. A single digit of cents is padded: 5 hundredths become "0,05". No
// thousands separator is set, matching "5000000,39 %" in the ratio test.
std::string Text(__int128 hundredths)
{
    const __int128 magnitude = hundredths < 0 ? -hundredths : hundredths;
    const std::string cents = Digits(magnitude % 100);
    return (hundredths < 0 ? "-" : "") + Digits(magnitude / 100) + "," +
           (cents.size() < 2 ? "0" : "") + cents;
}

// A decimal of at most six places as a list writes it: "3", "-0,3", "10,0001".
std::string Decimal(Rational x)
{
    // In lowest terms a fraction has at most six decimal places exactly when its denominator
    // divides 10^6. 1/4 passes as 250000 millionths; 1/3 would be reported here instead of being
    // printed wrong.
    EXPECT_EQ(1'000'000 % x.d, 0) << "more than six places";
    const __int128 micro = x.n * (1'000'000 / x.d);
    const __int128 magnitude = micro < 0 ? -micro : micro;
    std::string places = Digits(magnitude % 1'000'000);
    // Leading zeros are lost when the remainder is printed as a number, so they are put back: 0,05
    // is 50000 millionths, padded to "050000" and then trimmed to "05".
    places.insert(0, 6 - places.size(), '0');
    // For a whole number all six zeros go, the string ends up empty and the comma is left out
    // below.
    while (!places.empty() && places.back() == '0')
        places.pop_back();
    return (micro < 0 ? "-" : "") + Digits(magnitude / 1'000'000) +
           (places.empty() ? "" : "," + places);
}

// Only a rise needs a sign added here, since Decimal already writes the minus; zero gets neither.
std::string Signed(Rational x)
{
    return (x.Sign() > 0 ? "+" : "") + Decimal(x);
}

// An amount line as these lists hold it: "3", "-1", "0,5", "-0,0001".
Rational ParseExact(const std::string& line)
{
    // Digits before and after the comma run into one whole number while d counts the places:
    // "-0,25" gives n = 25 and d = 100, so -1/4. Other characters are skipped and a line without
    // digits gives 0, so a list with an unreadable amount must not be checked through this.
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

// The three values after some pick, held as fractions so that no rounding builds up from step to
// step. The flag records that measure 4 has been picked and is never cleared again within a game.
struct Exact
{
    Rational m, c, v;
    bool measure4 = false;
};

// This has to match what a new game starts with: m/v is 100 %, c/v is 4 and the rate is 2 / (8 +
// 2) = 20 %, the number the result sentences compare with.
const Exact Start{2, 8, 2};

struct ExactAmounts
{
    Rational m, c, v;
};

// Measures are numbered from 1 and the array from 0, so measure n stands at n - 1; every later
// lookup subtracts the 1 in the same way.
std::array<ExactAmounts, MeasureCount> AmountsOf(const MeasureList& list)
{
    std::array<ExactAmounts, MeasureCount> amounts;
    for (int n = 1; n <= MeasureCount; ++n)
        amounts[std::size_t(n - 1)] = {ParseExact(list.Line(MAmountLine(n))),
                                       ParseExact(list.Line(CAmountLine(n))),
                                       ParseExact(list.Line(VAmountLine(n)))};
    return amounts;
}

// Applies one pick to a copy of the values and returns the new state; StatesOf chains these calls
// from the start.
Exact Next(Exact values, int n, const ExactAmounts& a)
{
    // Set before the values are touched, so measure 4 already zeroes m and v in its own step. Its
    // amounts for m and v are ignored, like those of every pick after it, while the amounts for c
    // still count.
    values.measure4 = values.measure4 || n == 4;
    if (values.measure4) {
        values.m = 0;
        values.v = 0;
        values.c = values.c + a.c;
        return values;
    }
    return {values.m + a.m, values.c + a.c, values.v + a.v, false};
}

// The profit rate in percent: 100 * 2 / (8 + 2) = 20. c + v must not be 0, so a list checked
// through here has to keep it above 0 for every set and order that is played.
Rational Rate(const Exact& values)
{
    return Rational(100) * values.m / (values.c + values.v);
}

// Lists hold their names in Windows-1252 while the verdict's lines are UTF-8, so the name is
// converted at the moment it goes into a sentence. Converting it earlier would do it twice.
std::string Quoted(const std::string& name)
{
    return "„" + Cp1252ToUtf8(name) + "“";
}

std::string Percent(Rational x)
{
    return Text(Hundredths(x)) + " %";
}

// The empty string for 0 is only a filler: callers deal with an unchanged value first and never
// print it.
const char* Verb(int sign)
{
    return sign > 0 ? "stieg" : sign < 0 ? "sank" : "";
}

// True for values that differ but print alike, such as 20 and 20,001. What counts is the printed
// text and not the distance: two values just either side of a rounding border print differently
// and are told as a plain change.
bool BelowDisplay(Rational a, Rational b)
{
    return !(a == b) && Hundredths(a) == Hundredths(b);
}

// The condition for the rule with m/v and c/v. It is checked for the state before and after a
// pick, because one value at or below 0 on either side is enough to make the rule fail.
bool AllAboveZero(const Exact& x)
{
    return x.m.Sign() > 0 && x.c.Sign() > 0 && x.v.Sign() > 0;
}

// The guess in the present tense, as it is quoted back to the player; Verb gives the past tense
// for what really happened.
const char* Word(Direction guess)
{
    return guess == Direction::Rises   ? "steigt"
           : guess == Direction::Falls ? "sinkt"
                                       : "bleibt gleich";
}

// "m/v stieg von 100,00 % auf 150,00 %: Das hebt die Rate."
std::string RatioSentence(const std::string& name, Rational from, Rational to,
                          const std::string& unit, bool raises)
{
    // raises says what growth of this ratio does to the rate: true for m/v, false for c/v.
    // Comparing it with the direction covers all four cases, so c/v going from 4 to 9 gives
    // "senkt" and c/v going down gives "hebt".
    const int sign = (to - from).Sign();
    if (sign == 0)
        return name + " blieb gleich.";
    // When both values print alike, "von 4,00 auf 4,00" would contradict the verb, so the sentence
    // says "ganz wenig" and leaves the numbers out.
    return name + " " + Verb(sign) +
           (BelowDisplay(from, to)
                ? std::string(" ganz wenig")
                : " von " + Text(Hundredths(from)) + unit + " auf " + Text(Hundredths(to)) + unit) +
           ": Das " + ((sign > 0) == raises ? "hebt" : "senkt") + " die Rate.";
}

// A pick's step as the debrief must tell it, worked out here; the names in Windows-1252.
Step ExpectedStep(int k, const std::string& name, int measure, const ExactAmounts& amounts,
                  const Exact& from, const Exact& to, const std::string& measure4Name, bool shipped,
                  std::optional<Direction> guess)
{
    Step step;
    step.Measure = measure;
    // Direction and display are both taken from the exact rates before and after the pick.
    // Comparing rounded rates would lose small changes, and comparing floats would invent some.
    const Rational r0 = Rate(from);
    const Rational r1 = Rate(to);
    const int rate = (r1 - r0).Sign();
    step.Rate = static_cast<Direction>(rate);
    step.BelowDisplay = BelowDisplay(r0, r1);
    // The line ends in one of three ways: a change too small to show, no change at all, or a plain
    // verb. The first has to be asked first, since there both printed rates look the same although
    // the rate did move.
    step.Line = std::to_string(k) + ". " + Quoted(name) + ": Profitrate " + Percent(r0) + " → " +
                Percent(r1) + ", sie " +
                (step.BelowDisplay ? std::string(Verb(rate)) +
                                         " nur ganz wenig, um weniger als 0,01 Prozentpunkte."
                 : rate == 0 ? std::string("blieb gleich.")
                             : std::string(Verb(rate)) + ".");
    // Without a guess both Prediction and Right stay unset, which is different from a wrong guess.
    // With a change below the display two guesses are right: for a rise from 20 to 20,001 that is
    // "steigt" and also "bleibt gleich", as the player can see no change.
    if (guess) {
        step.Prediction = guess;
        step.Right =
            static_cast<int>(*guess) == rate || (step.BelowDisplay && *guess == Direction::Stays);
        step.Line += std::string(" Geschätzt: „") + Word(*guess) +
                     (*step.Right ? "“ – richtig." : "“ – nicht richtig.");
    }
    std::string reason;
    // The order of the branches matters: this one is for the step in which measure 4 is picked,
    // the next one for every step after it, and the last one for steps in which the amounts still
    // count in full.
    if (to.measure4 && !from.measure4) {
        reason = shipped ? "Nach Marx schafft nur die Arbeit von Menschen Mehrwert. Ohne Arbeiter "
                           "bleiben m und v darum ab jetzt 0, die Profitrate ist 0 %. Andere "
                           "Ökonomen sehen das anders."
                         : "Im Spiel gilt für Maßnahme 4 eine feste Regel: Ab ihr bleiben m und v "
                           "0. Die Profitrate ist dann 0 %.";
    } else if (from.measure4) {
        // With m at 0 the rate is 0 whatever c does, so no sum is shown here; the reason only
        // names the measure that caused it and what happens to c.
        reason = "Seit " + Quoted(measure4Name) + " bleiben m und v 0, die Profitrate bleibt 0 %.";
        reason += (to.c - from.c).Sign() != 0
                      ? " Nur c ändert sich, um " + Signed(to.c - from.c) + "."
                      : std::string(" Auch c bleibt gleich: Dieser Schritt ändert nichts.");
        // Said only if this pick really has amounts that are being ignored. For measure 3 of the
        // hand-made list, which adds to c alone, the sentence would be out of place.
        if (amounts.m.Sign() != 0 || amounts.v.Sign() != 0)
            reason += " Die Beträge für m und v zählen nicht mehr.";
    } else {
        // Only values that changed are named, in the order m, c, v. The changes are the
        // differences between the two states, which equal the listed amounts here because measure
        // 4 has not been picked.
        std::vector<std::string> parts;
        for (const auto& [letter, change] :
             {std::pair{"m", to.m - from.m}, {"c", to.c - from.c}, {"v", to.v - from.v}})
            if (change.Sign() != 0)
                parts.push_back(std::string(letter) + " um " + Signed(change));
        std::string changes;
        // Builds a German list: nothing before the first part, "und" before the last and commas
        // between the others. Two parts give "m um +2 und c um +10".
        for (std::size_t i = 0; i < parts.size(); ++i)
            changes += (i == 0 ? "" : i + 1 == parts.size() ? " und " : ", ") + parts[i];
        reason = changes.empty() ? "Die Maßnahme ändert m, c und v nicht."
                                 : "Die Maßnahme ändert " + changes + ".";
        // Writes the division so that the player can redo it. The sign in the middle is "=" only
        // if two decimals hold the rate exactly: 2 : 10 is 20,00 %, while 4 : 30 is 13,333... and
        // gets "≈".
        const auto sum = [](const Exact& x) {
            const Rational r = Rate(x);
            return Decimal(x.m) + " : " + Decimal(x.c + x.v) +
                   (Rational(Hundredths(r), 100) == r ? " = " : " ≈ ") + Percent(r);
        };
        reason += " Rechne nach: m : (c + v) war " + sum(from) + ", jetzt " + sum(to) + ".";
        // A ratio over v = 0 has no value, so the reason stops there and SurplusRate and
        // Composition stay unset. The state after the pick is looked at first: if v is 0 on both
        // sides, the sentence speaks of now.
        if (from.v.Sign() == 0 || to.v.Sign() == 0) {
            reason += to.v.Sign() == 0 ? " Jetzt ist v = 0: Es gibt keinen Lohn."
                                       : " Vorher war v = 0: Es gab keinen Lohn.";
            reason += " Dann lassen sich m/v und c/v nicht berechnen.";
        } else {
            // m/v is worked out in percent and c/v as a plain number, as they are shown. Both
            // divisions depend on the check for v = 0 just above.
            const Rational e0 = Rational(100) * from.m / from.v, e1 = Rational(100) * to.m / to.v;
            const Rational q0 = from.c / from.v, q1 = to.c / to.v;
            // The directions are set before the question whether the rule applies: they are facts
            // about the ratios and hold for negative values too. Only the sentences about raising
            // or lowering the rate depend on the rule.
            step.SurplusRate = static_cast<Direction>((e1 - e0).Sign());
            step.Composition = static_cast<Direction>((q1 - q0).Sign());
            // Below or at 0 the rule can turn round: at m = -1, more c lifts the rate from -1 : 11
            // to -1 : 21. The letters at fault are then named instead, each of them if it was not
            // above 0 either before or after the pick.
            if (!AllAboveZero(from) || !AllAboveZero(to)) {
                std::vector<const char*> low;
                if (from.m.Sign() <= 0 || to.m.Sign() <= 0)
                    low.push_back("m");
                if (from.c.Sign() <= 0 || to.c.Sign() <= 0)
                    low.push_back("c");
                if (from.v.Sign() <= 0 || to.v.Sign() <= 0)
                    low.push_back("v");
                std::string letters;
                for (std::size_t i = 0; i < low.size(); ++i)
                    letters += (i == 0                ? ""
                                : i + 1 == low.size() ? " und "
                                                      : ", ") +
                               std::string(low[i]);
                // One letter takes the singular verb, two or three the plural.
                reason += std::string(" Hier ") + (low.size() == 1 ? "liegt " : "liegen ") +
                          letters +
                          " nicht über 0. Die Regel mit m/v und c/v gilt aber nur, solange m, c "
                          "und v über 0 liegen.";
            } else {
                reason += " " + RatioSentence("m/v", e0, e1, " %", true) + " " +
                          RatioSentence("c/v", q0, q1, "", false);
                // m/v and c/v pull the rate in opposite ways when they move in the same direction.
                // Measure 11 from the start doubles m/v to 200 % and lifts c/v from 4 to 9, and
                // the rate ends where it was, at 20 %. A ratio that stays pulls nowhere, so 0 is
                // ruled out first.
                if ((e1 - e0).Sign() != 0 && (e1 - e0).Sign() == (q1 - q0).Sign())
                    reason += " Beides wirkt gegeneinander: Die Rechnung oben zeigt, was "
                              "überwiegt.";
            }
        }
    }
    step.Reason = "Warum? " + reason;
    return step;
}

// This is m : (c + v) with both sides divided by v, which is why it is shown only where v is not 0
// and, for what it says about rising and falling, only where all three are above 0.
const std::string Rule =
    "Die Regel: Profitrate = m/v : (c/v + 1), am Start 100 % : (4 + 1) = 20 %. "
    "Die Rate steigt mit m/v und sinkt mit c/v, solange m, c und v über 0 "
    "liegen.";
const std::string Theory = "Die Begriffe m, c und v stammen aus der Theorie von Karl Marx. Andere "
                           "Ökonomen erklären Profit anders.";
const std::string RiseQuestion = "Zum Nachdenken: Was bedeutet eine höhere Profitrate für die "
                                 "Firma? Und was für die Beschäftigten?";

// The whole finished game in its two ratios, the rule where it holds and the theory.
std::vector<std::string> ExpectedWhole(const Exact& end, const std::string& measure4Name)
{
    // The first line has two wordings for v = 0, since after measure 4 the zero comes from that
    // measure and otherwise from wages cut down to nothing.
    std::vector<std::string> lines;
    if (end.v.Sign() == 0) {
        lines.push_back(end.measure4 ? "Am Ende sind m und v seit " + Quoted(measure4Name) +
                                           " 0. Darum lassen sich m/v und c/v nicht berechnen."
                                     : "Am Ende wird kein Lohn gezahlt (v = 0). Darum lassen "
                                       "sich m/v und c/v nicht berechnen.");
    } else {
        // Like RatioSentence but for the whole game from the start, without saying what it does to
        // the rate. A change below the display names only the value it started from, because the
        // second number would print the same.
        const auto course = [](Rational from, Rational to, const std::string& unit) {
            const int sign = (to - from).Sign();
            if (sign == 0)
                return "blieb bei " + Text(Hundredths(from)) + unit;
            if (BelowDisplay(from, to))
                return std::string(Verb(sign)) + " ganz wenig, von " + Text(Hundredths(from)) +
                       unit;
            return std::string(Verb(sign)) + " von " + Text(Hundredths(from)) + unit + " auf " +
                   Text(Hundredths(to)) + unit;
        };
        lines.push_back(
            "Im ganzen Spiel: Die Mehrwertrate m/v " +
            course(Rational(100) * Start.m / Start.v, Rational(100) * end.m / end.v, " %") +
            ". Die Wertzusammensetzung c/v " + course(Start.c / Start.v, end.c / end.v, "") + ".");
    }
    // The three outcomes exclude each other: the rule itself, a note that it does not hold at the
    // end, or neither line if v is 0, where the first line has already said that the ratios have
    // no value.
    if (AllAboveZero(end))
        lines.push_back(Rule);
    else if (end.v.Sign() != 0)
        lines.push_back("Die Regel mit m/v und c/v gilt nur, solange m, c und v über 0 liegen. Am "
                        "Ende ist das nicht so.");
    lines.push_back(Theory);
    return lines;
}

// The states from the start through every pick.
std::vector<Exact> StatesOf(const std::vector<int>& order,
                            const std::array<ExactAmounts, MeasureCount>& amounts)
{
    // The start goes in first, so there is one state more than picks: states[i] stands before pick
    // i and states[i + 1] after it. The step and question code below both index it this way.
    std::vector<Exact> states{Start};
    for (const int n : order)
        states.push_back(Next(states.back(), n, amounts[std::size_t(n - 1)]));
    return states;
}

// Works out every step of a game from the list alone, without asking the game. guesses may be
// shorter than the picks; a pick without one is treated as not guessed.
std::vector<Step> ExpectedSteps(const std::vector<int>& order, const MeasureList& list,
                                bool shipped = false, const std::vector<Direction>& guesses = {})
{
    const auto amounts = AmountsOf(list);
    const std::vector<Exact> states = StatesOf(order, amounts);
    std::vector<Step> steps;
    // The name of measure 4 is handed to every step, because each step after it has to name it,
    // not only the one that picks it.
    for (std::size_t i = 0; i < order.size(); ++i)
        steps.push_back(ExpectedStep(
            int(i + 1), list.Line(NameLine(order[i])), order[i], amounts[std::size_t(order[i] - 1)],
            states[i], states[i + 1], list.Line(NameLine(4)), shipped,
            i < guesses.size() ? std::optional<Direction>(guesses[i]) : std::nullopt));
    return steps;
}

// The questions a finished game must get: the open one only after a rise, the one on two picks
// with the same amounts, the one on the surplus value for the first pick whose step lowered the
// rate visibly and raised m.
std::vector<std::string> ExpectedQuestions(const std::vector<int>& order, const MeasureList& list)
{
    const auto amounts = AmountsOf(list);
    const std::vector<Exact> states = StatesOf(order, amounts);
    std::vector<std::string> questions;
    // Strictly above the start rate of 20 %: a game that ends exactly where it began gets no
    // question about a higher rate.
    if (Rate(states.back()) > Rational(20))
        questions.push_back(RiseQuestion);
    // Tells whether pick i acted through its own amounts: it is not measure 4, measure 4 did not
    // come before it, and it changes something. Without the last condition two empty measures,
    // such as 12 and 13 of the hand-made list, would count as alike.
    const auto free = [&](std::size_t i) {
        const ExactAmounts& a = amounts[std::size_t(order[i] - 1)];
        return order[i] != 4 && !states[i].measure4 &&
               (a.m.Sign() != 0 || a.c.Sign() != 0 || a.v.Sign() != 0);
    };
    // The flag ends both loops, so at most one pair is asked about: the one whose first pick came
    // earliest, then its nearest partner.
    bool alike = false;
    for (std::size_t i = 0; i < order.size() && !alike; ++i)
        for (std::size_t j = i + 1; j < order.size() && !alike; ++j) {
            const ExactAmounts& a = amounts[std::size_t(order[i] - 1)];
            const ExactAmounts& b = amounts[std::size_t(order[j] - 1)];
            if (free(i) && free(j) && a.m == b.m && a.c == b.c && a.v == b.v) {
                alike = true;
                questions.push_back(Quoted(list.Line(NameLine(order[i]))) + " und " +
                                    Quoted(list.Line(NameLine(order[j]))) +
                                    " ändern m, c und v um dieselben Beträge. Ist es für die "
                                    "Beschäftigten dasselbe?");
            }
        }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Rational r0 = Rate(states[i]);
        const Rational r1 = Rate(states[i + 1]);
        // The fall must show in the two decimals, or the sentence would name the same rate twice.
        // The strict comparison of m keeps out picks that lower the rate through c or v alone. For
        // 11 after 1 the rate goes from 40 to 30 % while m goes from 4 to 6.
        if (r1 < r0 && Hundredths(r1) != Hundredths(r0) && states[i + 1].m > states[i].m) {
            questions.push_back(Quoted(list.Line(NameLine(order[i]))) +
                                " senkte die Profitrate von " + Percent(r0) + " auf " +
                                Percent(r1) + ". Dabei stieg m, der Mehrwert in Euro, von " +
                                Decimal(states[i].m) + " auf " + Decimal(states[i + 1].m) +
                                ". Könnte eine Firma das trotzdem wollen? Vergleiche m mit der "
                                "Profitrate.");
            // Only the first such pick is asked about, even if a later one fits as well.
            break;
        }
    }
    return questions;
}

// Plays the picks in the real game, with the same handling of missing guesses as ExpectedSteps, so
// that pick i carries the same guess on both sides of a comparison.
Game Played(const std::vector<int>& order, const MeasureList& list,
            const std::vector<Direction>& guesses = {})
{
    Game game;
    game.NewGame();
    for (std::size_t i = 0; i < order.size(); ++i)
        game.TakeMeasure(order[i], list, ',',
                         i < guesses.size() ? std::optional<Direction>(guesses[i]) : std::nullopt);
    return game;
}

// Looks for the part inside each line and not across lines, so a phrase split over two entries is
// not found.
bool Contains(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// Every set of a list whose 3,060 sets can all be played, with its exact final rate, for the
// place, the ties, the count and the best and worst sets; worked out here.
struct SetsOfList
{
    // Plays every set in exact fractions and keeps the results for the questions about place and
    // ties. One order per set is enough because the final rate does not depend on it: the amounts
    // add up, and after measure 4 m and v are 0 in any case. The list is held by reference and
    // must outlive this object.
    explicit SetsOfList(const MeasureList& list) : list(list)
    {
        const auto amounts = AmountsOf(list);
        std::array<int, 4> set{};
        // Each number starts above the one before, so every set turns up once with its numbers
        // ascending: 18 over 4 = 3,060 sets. The sets come out in the order {1,2,3,4}, {1,2,3,5}
        // and so on, and First depends on that order for its examples.
        for (set[0] = 1; set[0] <= 18; ++set[0])
            for (set[1] = set[0] + 1; set[1] <= 18; ++set[1])
                for (set[2] = set[1] + 1; set[2] <= 18; ++set[2])
                    for (set[3] = set[2] + 1; set[3] <= 18; ++set[3])
                        sets.push_back(
                            {set, Rate(StatesOf({set.begin(), set.end()}, amounts).back())});
        // Both start from a real result. Starting from 0 would give a wrong worst rate for a list
        // in which every set ends above 0.
        best = worst = sets.front().second;
        for (const auto& played : sets) {
            best = std::max(best, played.second);
            worst = std::min(worst, played.second);
            // Reduced fractions make equal rates equal keys, so sets that reach the same rate by
            // different sums are counted together. Rates that merely print alike stay apart.
            ++counts[{played.second.n, played.second.d}];
            // Strictly above 20 %: a set that only reaches the start rate does not beat it.
            beating += played.second > Rational(20);
        }
        // The place of each rate: 1 + the sets above it.
        int above = 0;
        // Walks from the highest rate down. All sets with one rate share a place, and the next
        // rate skips as many places as there were ties: after 91 sets on place 1 comes place 92.
        for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
            places[it->first] = above + 1;
            above += it->second;
        }
    }
    // A rate that no set reaches counts 0; looking it up with find leaves the map as it is.
    int Count(Rational rate) const
    {
        const auto found = counts.find({rate.n, rate.d});
        return found == counts.end() ? 0 : found->second;
    }
    // The set's numbers are ascending, so the names come in the order of the list and not in the
    // order of the picks.
    std::string Names(const std::array<int, 4>& set) const
    {
        std::string text;
        for (std::size_t i = 0; i < set.size(); ++i)
            text += (i == 0 ? "" : i == 3 ? " und " : ", ") + Quoted(list.Line(NameLine(set[i])));
        return text;
    }
    // The first set in list order that has this rate, passing over one set if asked to. The
    // default for that is four zeros, which matches no set because measures are numbered from 1.
    std::array<int, 4> First(Rational rate, const std::array<int, 4>& except = {}) const
    {
        for (const auto& played : sets)
            if (played.second == rate && played.first != except)
                return played.first;
        // Four zeros mean that nothing was found, and they name no measure. BestSet asks only for
        // rates that are reached, and passes over the player's set only if at least one other
        // shares the rate.
        return {};
    }
    // The place with its ties and the best rate, and the best and worst sets, for a final rate.
    std::string Place(Rational rate) const
    {
        // at() throws for a rate that no set has, so the rate must come from a finished game on
        // the same list. The player's own set is taken off the ties, since the sentence speaks of
        // the others.
        const int place = places.at({rate.n, rate.d});
        const int others = Count(rate) - 1;
        return "Dein Platz: " + CountText(place, ',') + " von 3.060" +
               (others == 0 ? ""
                : others == 1
                    ? ", gemeinsam mit einer anderen Auswahl"
                    : ", gemeinsam mit " + CountText(others, ',') + " anderen Auswahlen") +
               "." +
               (rate == best
                    ? Count(best) == 1 ? " Du hast die beste Auswahl gefunden."
                                       : " Du hast eine der " + CountText(Count(best), ',') +
                                             " besten Auswahlen gefunden."
                    : " Die beste Auswahl erreicht " + Percent(best) + "." +
                          (BelowDisplay(rate, best) ? " Das ist nur ganz wenig mehr als bei dir."
                                                    : ""));
    }
    std::string BestSet(Rational rate, std::array<int, 4> own) const
    {
        // The sets are stored ascending but a game may be played in any order. Unsorted, {6, 5, 2,
        // 1} would not be recognised and the player's own set could be offered as another example.
        std::sort(own.begin(), own.end());
        const int bests = Count(best);
        // Five wordings: the player's set is the only best one, one of two, or one of several, or
        // else the best belongs to one other set or to several. With exactly two the other one is
        // named outright; with more, one is named as an example.
        const std::string text =
            rate == best
                ? bests == 1
                      ? "Deine Auswahl ist die beste: Keine andere erreicht " + Percent(best) + "."
                  : bests == 2 ? "Deine Auswahl ist eine der besten. Ebenso " + Percent(best) +
                                     " erreicht " + Names(First(best, own)) + "."
                               : "Deine Auswahl ist eine der besten. Ebenso " + Percent(best) +
                                     " erreichen " + CountText(bests - 1, ',') +
                                     " andere, zum Beispiel " + Names(First(best, own)) + "."
            : bests == 1 ? "Am besten wäre " + Names(First(best)) + " mit " + Percent(best) + "."
                         : "Am besten wären " + CountText(bests, ',') + " Auswahlen mit je " +
                               Percent(best) + ", zum Beispiel " + Names(First(best)) + ".";
        // The worst result is told in every case, without leaving out the player's own set.
        return text + (Count(worst) == 1
                           ? " Am schlechtesten wäre " + Names(First(worst)) + " mit " +
                                 Percent(worst) + "."
                           : " Am schlechtesten enden " + CountText(Count(worst), ',') +
                                 " Auswahlen mit je " + Percent(worst) + ", zum Beispiel " +
                                 Names(First(worst)) + ".");
    }
    std::string Counts() const
    {
        return CountText(beating, ',') + " der 3.060 Auswahlen " +
               (beating == 1 ? "schlägt" : "schlagen") + " die 20,00 % vom Start.";
    }

    // Ordered by value: the keys are fractions in lowest terms.
    struct ByValue
    {
        // Comparing the pairs as they are would sort by numerator and put 1/2 before 1/3. The walk
        // from the highest rate down would then hand out wrong places, so the values themselves
        // are compared.
        bool operator()(const std::pair<__int128, __int128>& a,
                        const std::pair<__int128, __int128>& b) const
        {
            return Rational(a.first, a.second) < Rational(b.first, b.second);
        }
    };

    // A reference and not a copy; ExpectExactVerdict also takes its list from here, so that facts
    // and game cannot come from different lists.
    const MeasureList& list;
    std::vector<std::pair<std::array<int, 4>, Rational>> sets;
    Rational best, worst;
    int beating = 0;
    std::map<std::pair<__int128, __int128>, int, ByValue> counts;
    std::map<std::pair<__int128, __int128>, int, ByValue> places;
};

std::string ExpectedResult(Rational rate)
{
    // The direction comes from the exact difference, so a rate of 20,001 % is told as "nur ganz
    // wenig mehr" and not as the same as the start.
    const int sign = (rate - Rational(20)).Sign();
    const std::string more = sign > 0 ? "mehr" : "weniger";
    // The difference is taken before it is rounded: 13,335 % would be 6,67 points less, whereas
    // subtracting the printed 13,34 would give 6,66. Multiplying by the sign removes the minus, as
    // "weniger" already says it.
    return "Deine Profitrate am Ende: " + Percent(rate) + ". " +
           (sign == 0 ? std::string("Das ist genauso viel wie am Start.")
            : BelowDisplay(Rational(20), rate)
                ? "Das ist nur ganz wenig " + more +
                      " als am Start (20,00 %): weniger als 0,01 Prozentpunkte."
                : "Das sind " + Text(Hundredths(rate - Rational(20)) * sign) + " Prozentpunkte " +
                      more + " als am Start (20,00 %).");
}

// Checks a finished game's whole verdict against the exact arithmetic done here.
void ExpectExactVerdict(const SetsOfList& facts, const std::vector<int>& order, bool shipped,
                        const std::vector<Direction>& guesses, const Analysis& analysis)
{
    // The analysis must be made from this same list, because the place, the counts and the best
    // set are compared with what facts worked out from it.
    const MeasureList& list = facts.list;
    const Game game = Played(order, list, guesses);
    ASSERT_TRUE(game.Finished());
    const Verdict verdict = MakeVerdict(game, analysis, list, ',', shipped);
    const std::vector<Step> steps = ExpectedSteps(order, list, shipped, guesses);
    // The loop below indexes both vectors, so different lengths have to stop here. An ASSERT
    // leaves only this function, which is why callers ask HasFatalFailure afterwards.
    ASSERT_EQ(verdict.Steps.size(), steps.size());
    int right = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& have = verdict.Steps[i];
        const Step& want = steps[i];
        // The texts stop at the first difference, as thousands of games would otherwise repeat the
        // same one; most of the smaller fields are only noted, so that a failure shows several of
        // them together.
        ASSERT_EQ(have.Line, want.Line);
        ASSERT_EQ(have.Reason, want.Reason);
        EXPECT_EQ(have.Measure, want.Measure);
        EXPECT_EQ(have.Rate, want.Rate);
        EXPECT_EQ(have.BelowDisplay, want.BelowDisplay);
        EXPECT_EQ(have.SurplusRate, want.SurplusRate);
        EXPECT_EQ(have.Composition, want.Composition);
        EXPECT_EQ(have.Prediction, want.Prediction);
        ASSERT_EQ(have.Right, want.Right);
        // An unset Right adds nothing, so games without guesses count 0 and expect an empty
        // sentence below.
        right += want.Right.value_or(false);
    }
    EXPECT_EQ(verdict.Guesses, guesses.empty()
                                   ? std::string()
                                   : std::to_string(right) + " von 4 richtig geschätzt.");
    // The end state is worked out a second time from the list alone; neither the rate nor the
    // values are read from the game.
    const auto amounts = AmountsOf(list);
    const Exact end = StatesOf(order, amounts).back();
    const Rational rate = Rate(end);
    ASSERT_EQ(verdict.Result, ExpectedResult(rate));
    ASSERT_EQ(verdict.Place, facts.Place(rate));
    std::array<int, 4> own{};
    // order must hold no more than the four picks of a finished game, the size of the array it is
    // copied into.
    std::copy(order.begin(), order.end(), own.begin());
    ASSERT_EQ(verdict.BestSet, facts.BestSet(rate, own));
    ASSERT_EQ(verdict.Counts, facts.Counts());
    ASSERT_EQ(verdict.Whole, ExpectedWhole(end, list.Line(NameLine(4))));
    ASSERT_EQ(verdict.Questions, ExpectedQuestions(order, list));
}

// 1 adds 2 to m, 2 adds 1 to m, 3 adds 10 to c, 5 adds 2 to v, 6 takes 2 from m, 7 takes 4
// from m, 8 takes 2 from v, 9 and 10 add 1 to m and 1 to c, 11 adds 2 to m and 10 to c; 4 is the
// special measure, 12 to 18 add nothing.
MeasureList HandList()
{
    // 9 and 10 have equal amounts for the question on picks that are alike. 11 doubles both m (2
    // to 4) and c + v (10 to 20), so from the start the rate stays at 20 % while both ratios move.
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

} // namespace

// The inputs are chosen so that the border cases are real ones: 1 / 8 is 0,125 exactly in binary,
// a true half hundredth, and the large values hold their fractions exactly as floats.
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
        // m = 50000 + 1/256 exactly: m/v = 5.000.000,390625 %, c/v = 50.000,00390625.
        {"a huge quotient keeps its last hundredth", 50000.00390625f, 50000.00390625f, 1,
         "5000000,39 %", "50000,00"},
        // 40000 + 5/128: 4.000.003,90625 % rounds up.
        {"and rounds its own half away from zero", 40000.0390625f, 1e6f, 1, "4000003,91 %",
         "1000000,00"},
    };
    // In the row for a tiny negative value c/v is about -0,0000033 and m/v about -0,00033 %; both
    // round to zero and must lose their minus sign.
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
    // Cells 9 and 10 are m/v in percent and c/v, here 5 / 3 both times. The CSV holds m/v without
    // a percent sign, unlike the table and the debrief.
    EXPECT_EQ(cells[9], "166,67");
    EXPECT_EQ(cells[10], "1,67");
    // Searching for the ratios together with the text after them and the line end pins their place
    // at the end of the row too.
    EXPECT_NE(GamesCsv({game}, ',').find(";166,67;1,67;heute\r\n"), std::string::npos);
}

TEST(Verdict, EachPickToldByItsOwnStep)
{
    // The expected sentences are written out by hand and held against both the program and
    // ExpectedSteps. The larger tests below trust ExpectedSteps, so this is where a mistake made
    // in both the program and the test's own arithmetic would show.
    const MeasureList list = HandList();
    const Analysis analysis(list, ',');
    const struct
    {
        const char* name;
        std::vector<int> picks;
        std::vector<std::string> steps; // every pick's line, then its reason
        std::vector<std::string> whole;
    } cases[] = {
        // 11 from the start: m 4, c 18, v 2: m/v 1 -> 2, c/v 4 -> 9, 20 % -> 20 %.
        {"two ratios that cancel in one step, then each alone",
         {11, 3, 6, 12},
         {"1. „Name 11“: Profitrate 20,00 % → 20,00 %, sie blieb gleich.",
          "Warum? Die Maßnahme ändert m um +2 und c um +10. Rechne nach: m : (c + v) war 2 : 10 "
          "= 20,00 %, jetzt 4 : 20 = 20,00 %. m/v stieg von 100,00 % auf 200,00 %: Das hebt die "
          "Rate. c/v stieg von 4,00 auf 9,00: Das senkt die Rate. Beides wirkt gegeneinander: Die "
          "Rechnung oben zeigt, was überwiegt.",
          "2. „Name 3“: Profitrate 20,00 % → 13,33 %, sie sank.",
          "Warum? Die Maßnahme ändert c um +10. Rechne nach: m : (c + v) war 4 : 20 = 20,00 %, "
          "jetzt 4 : 30 ≈ 13,33 %. m/v blieb gleich. c/v stieg von 9,00 auf 14,00: Das senkt die "
          "Rate.",
          "3. „Name 6“: Profitrate 13,33 % → 6,67 %, sie sank.",
          "Warum? Die Maßnahme ändert m um -2. Rechne nach: m : (c + v) war 4 : 30 ≈ 13,33 %, "
          "jetzt 2 : 30 ≈ 6,67 %. m/v sank von 200,00 % auf 100,00 %: Das senkt die Rate. c/v "
          "blieb gleich.",
          "4. „Name 12“: Profitrate 6,67 % → 6,67 %, sie blieb gleich.",
          "Warum? Die Maßnahme ändert m, c und v nicht. Rechne nach: m : (c + v) war 2 : 30 ≈ "
          "6,67 %, jetzt 2 : 30 ≈ 6,67 %. m/v blieb gleich. c/v blieb gleich."},
         {"Im ganzen Spiel: Die Mehrwertrate m/v blieb bei 100,00 %. Die Wertzusammensetzung c/v "
          "stieg von 4,00 auf 14,00.",
          Rule, Theory}},
        {"no ratios where m is not above 0",
         {9, 7, 3, 12},
         {"1. „Name 9“: Profitrate 20,00 % → 27,27 %, sie stieg.",
          "Warum? Die Maßnahme ändert m um +1 und c um +1. Rechne nach: m : (c + v) war 2 : 10 = "
          "20,00 %, jetzt 3 : 11 ≈ 27,27 %. m/v stieg von 100,00 % auf 150,00 %: Das hebt die "
          "Rate. c/v stieg von 4,00 auf 4,50: Das senkt die Rate. Beides wirkt gegeneinander: Die "
          "Rechnung oben zeigt, was überwiegt.",
          "2. „Name 7“: Profitrate 27,27 % → -9,09 %, sie sank.",
          "Warum? Die Maßnahme ändert m um -4. Rechne nach: m : (c + v) war 3 : 11 ≈ 27,27 %, "
          "jetzt -1 : 11 ≈ -9,09 %. Hier liegt m nicht über 0. Die Regel mit m/v und c/v gilt "
          "aber nur, solange m, c und v über 0 liegen.",
          // m = -1: more c now lifts the rate towards 0, against the rule.
          "3. „Name 3“: Profitrate -9,09 % → -4,76 %, sie stieg.",
          "Warum? Die Maßnahme ändert c um +10. Rechne nach: m : (c + v) war -1 : 11 ≈ -9,09 %, "
          "jetzt -1 : 21 ≈ -4,76 %. Hier liegt m nicht über 0. Die Regel mit m/v und c/v gilt "
          "aber nur, solange m, c und v über 0 liegen.",
          "4. „Name 12“: Profitrate -4,76 % → -4,76 %, sie blieb gleich.",
          "Warum? Die Maßnahme ändert m, c und v nicht. Rechne nach: m : (c + v) war -1 : 21 ≈ "
          "-4,76 %, jetzt -1 : 21 ≈ -4,76 %. Hier liegt m nicht über 0. Die Regel mit m/v und c/v "
          "gilt aber nur, solange m, c und v über 0 liegen."},
         {"Im ganzen Spiel: Die Mehrwertrate m/v sank von 100,00 % auf -50,00 %. Die "
          "Wertzusammensetzung c/v stieg von 4,00 auf 9,50.",
          "Die Regel mit m/v und c/v gilt nur, solange m, c und v über 0 liegen. Am Ende ist das "
          "nicht so.",
          Theory}},
        {"measure 4 of a list of our own, and a step after it that changes nothing",
         {1, 4, 3, 12},
         {"1. „Name 1“: Profitrate 20,00 % → 40,00 %, sie stieg.",
          "Warum? Die Maßnahme ändert m um +2. Rechne nach: m : (c + v) war 2 : 10 = 20,00 %, "
          "jetzt 4 : 10 = 40,00 %. m/v stieg von 100,00 % auf 200,00 %: Das hebt die Rate. c/v "
          "blieb gleich.",
          "2. „Name 4“: Profitrate 40,00 % → 0,00 %, sie sank.",
          "Warum? Im Spiel gilt für Maßnahme 4 eine feste Regel: Ab ihr bleiben m und v 0. Die "
          "Profitrate ist dann 0 %.",
          "3. „Name 3“: Profitrate 0,00 % → 0,00 %, sie blieb gleich.",
          "Warum? Seit „Name 4“ bleiben m und v 0, die Profitrate bleibt 0 %. Nur c ändert sich, "
          "um +10.",
          "4. „Name 12“: Profitrate 0,00 % → 0,00 %, sie blieb gleich.",
          "Warum? Seit „Name 4“ bleiben m und v 0, die Profitrate bleibt 0 %. Auch c bleibt "
          "gleich: Dieser Schritt ändert nichts."},
         {"Am Ende sind m und v seit „Name 4“ 0. Darum lassen sich m/v und c/v nicht berechnen.",
          Theory}},
        {"no wages for one step",
         {8, 5, 9, 12},
         {"1. „Name 8“: Profitrate 20,00 % → 25,00 %, sie stieg.",
          "Warum? Die Maßnahme ändert v um -2. Rechne nach: m : (c + v) war 2 : 10 = 20,00 %, "
          "jetzt 2 : 8 = 25,00 %. Jetzt ist v = 0: Es gibt keinen Lohn. Dann lassen sich m/v und "
          "c/v nicht berechnen.",
          "2. „Name 5“: Profitrate 25,00 % → 20,00 %, sie sank.",
          "Warum? Die Maßnahme ändert v um +2. Rechne nach: m : (c + v) war 2 : 8 = 25,00 %, "
          "jetzt 2 : 10 = 20,00 %. Vorher war v = 0: Es gab keinen Lohn. Dann lassen sich m/v "
          "und c/v nicht berechnen.",
          "3. „Name 9“: Profitrate 20,00 % → 27,27 %, sie stieg.",
          "Warum? Die Maßnahme ändert m um +1 und c um +1. Rechne nach: m : (c + v) war 2 : 10 = "
          "20,00 %, jetzt 3 : 11 ≈ 27,27 %. m/v stieg von 100,00 % auf 150,00 %: Das hebt die "
          "Rate. c/v stieg von 4,00 auf 4,50: Das senkt die Rate. Beides wirkt gegeneinander: Die "
          "Rechnung oben zeigt, was überwiegt.",
          "4. „Name 12“: Profitrate 27,27 % → 27,27 %, sie blieb gleich.",
          "Warum? Die Maßnahme ändert m, c und v nicht. Rechne nach: m : (c + v) war 3 : 11 ≈ "
          "27,27 %, jetzt 3 : 11 ≈ 27,27 %. m/v blieb gleich. c/v blieb gleich."},
         {"Im ganzen Spiel: Die Mehrwertrate m/v stieg von 100,00 % auf 150,00 %. Die "
          "Wertzusammensetzung c/v stieg von 4,00 auf 4,50.",
          Rule, Theory}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Game game = Played(test.picks, list);
        // An unfinished game gets other sentences for the whole, so a pick that was not taken
        // should stop here and not show up as a text difference.
        ASSERT_TRUE(game.Finished());
        const Verdict verdict = MakeVerdict(game, analysis, list, ',');
        std::vector<std::string> steps;
        // Line and reason go in by turns, in the same layout as the table's steps, so that one
        // comparison covers the texts and their order.
        for (const Step& step : verdict.Steps) {
            steps.push_back(step.Line);
            steps.push_back(step.Reason);
        }
        EXPECT_EQ(steps, test.steps);
        EXPECT_EQ(verdict.Whole, test.whole);
        // The check of every set below agrees with these hand-computed lines.
        std::vector<std::string> expected;
        for (const Step& step : ExpectedSteps(test.picks, list)) {
            expected.push_back(step.Line);
            expected.push_back(step.Reason);
        }
        EXPECT_EQ(expected, test.steps);
        EXPECT_EQ(
            ExpectedWhole(StatesOf(test.picks, AmountsOf(list)).back(), list.Line(NameLine(4))),
            test.whole);
    }
}

// The shipped list's measure 4 is explained by Marx's theory, marked as his and as contested;
// the same lines as a list of one's own only by the game's rule.
TEST(Verdict, Measure4AfterMarxOnlyOnTheShippedList)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const Analysis analysis(list, ',');
    // One game is judged twice and only the last argument differs, so any difference in the reason
    // comes from that flag. Steps[1] is the pick of measure 4, Steps[3] the last pick.
    const Game game = Played({1, 4, 7, 2}, list);
    const Verdict shipped = MakeVerdict(game, analysis, list, ',', true);
    EXPECT_EQ(shipped.Steps[1].Reason,
              "Warum? Nach Marx schafft nur die Arbeit von Menschen Mehrwert. Ohne Arbeiter "
              "bleiben m und v darum ab jetzt 0, die Profitrate ist 0 %. Andere Ökonomen sehen "
              "das anders.");
    // After it, "Löhne senken" would change m and v, which no longer counts.
    EXPECT_EQ(shipped.Steps[3].Reason,
              "Warum? Seit „Vollautomatisierung“ bleiben m und v 0, die Profitrate bleibt 0 %. Nur "
              "c ändert sich, um +2. Die Beträge für m und v zählen nicht mehr.");
    const Verdict own = MakeVerdict(game, analysis, list, ',', false);
    EXPECT_EQ(own.Steps[1].Reason, "Warum? Im Spiel gilt für Maßnahme 4 eine feste Regel: Ab ihr "
                                   "bleiben m und v 0. Die Profitrate ist dann 0 %.");
    // The note on where the terms come from belongs to both verdicts; only the explanation of
    // measure 4 by Marx is kept to the shipped list.
    for (const Verdict* verdict : {&shipped, &own}) {
        EXPECT_TRUE(Contains(verdict->Lines(true, true), Theory));
        EXPECT_FALSE(Contains(verdict->Lines(true, true), "organische"));
    }
    EXPECT_FALSE(Contains(own.Lines(true, true), "Nach Marx"));
}

TEST(Verdict, EverySetOfTheShippedListInTwoOrdersMatchesExactFractions)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const Analysis analysis(list, ',');
    // The comparison needs amounts that the analysis can handle exactly; otherwise the verdict
    // says less by design and every text below would differ.
    ASSERT_TRUE(analysis.Exact());
    EXPECT_EQ(analysis.PlayableCount(), 3060);
    // Built once for all games, since it plays every set of the list.
    const SetsOfList facts(list);
    const auto amounts = AmountsOf(list);
    constexpr std::array<Direction, 3> kinds = {Direction::Rises, Direction::Stays,
                                                Direction::Falls};
    int games = 0;
    // A set fixes the result, but the steps depend on the order, so each set is played ascending
    // and descending: 6,120 games in all.
    for (const auto& [picks, rate] : facts.sets)
        for (const bool ascending : {true, false}) {
            std::vector<int> order(picks.begin(), picks.end());
            if (!ascending)
                std::reverse(order.begin(), order.end());
            SCOPED_TRACE(::testing::PrintToString(order));
            // Half of the games with a guess before each pick, each of the three in turn.
            std::vector<Direction> guesses;
            // The ascending game of each set has an even number and no guesses, the descending one
            // an odd number and four. The starting kind moves on with the number, so right and
            // wrong guesses both occur at every pick.
            if (games % 2 == 1)
                for (std::size_t i = 0; i < 4; ++i)
                    guesses.push_back(kinds[(std::size_t(games) + i) % 3]);
            ++games;
            ExpectExactVerdict(facts, order, true, guesses, analysis);
            // The ASSERTs in the helper end only the helper. Without this, one mistake would be
            // reported for thousands of games.
            if (HasFatalFailure())
                return;

            // The table's ratios after each pick, rounded from the exact quotient.
            const std::vector<Exact> states = StatesOf(order, amounts);
            // The table has a row for the start before the picks, just like states, so the same
            // index fits both. Columns 8 and 9 hold m/v and c/v.
            const auto rows = ResultRows(Played(order, list), ',');
            for (std::size_t row = 0; row < rows.size(); ++row) {
                const Exact& values = states[row];
                // A zero is stored as 0 / 1, so looking at the numerator is enough to tell whether
                // the ratios exist or the dash is due.
                const bool defined = values.v.n != 0;
                EXPECT_EQ(rows[row][8],
                          defined ? Text(Hundredths(Rational(100) * values.m / values.v)) + " %"
                                  : "\u2013");
                EXPECT_EQ(rows[row][9], defined ? Text(Hundredths(values.c / values.v)) : "\u2013");
            }
        }
    // The two best sets of the shipped list share their rate.
    EXPECT_EQ(facts.Count(facts.best), 2);
}

// Lists of our own, every set in every order or in two, each pick guessed: decimals whose
// single-precision sums are not exact, tiny and huge amounts, m and v down to 0 and below, two
// measures alike and a measure 4 that is no automation.
TEST(Verdict, ListsOfOurOwnInEveryOrderMatchExactFractions)
{
    // Each list aims at one kind of trouble, and the facts are worked out anew for each. For the
    // huge list the products of two parts need the 128 bits of Rational.
    const struct
    {
        const char* name;
        MeasureList list;
        bool everyOrder; // else ascending and descending
    } lists[] = {
        // 18 moves 0,3 from c to v: m and c + v stay, the rate stays exactly. 9 keeps the
        // start's ratios (1 : 4 : 1), 10 and 11 are alike, 4 adds to m, c and v.
        {"decimals",
         ListWith({{1, {"0,25", "0", "0"}},
                   {2, {"0,1", "0,4", "0,1"}},
                   {3, {"0", "-1,5", "0"}},
                   {4, {"1", "1", "1"}},
                   {5, {"-0,7", "0,2", "0,35"}},
                   {9, {"0,1", "0,4", "0,1"}},
                   {10, {"1,5", "2", "0,5"}},
                   {11, {"1,5", "2", "0,5"}},
                   {18, {"0", "-0,3", "0,3"}}}),
         true},
        // Changes that the two decimals do not show.
        {"tiny",
         ListWith({{1, {"0,0001", "0", "0"}},
                   {2, {"-0,0001", "0", "0"}},
                   {3, {"0", "0,000001", "0"}},
                   {5, {"0", "0", "-0,0001"}},
                   {6, {"0,000001", "0,000004", "0,000001"}},
                   {7, {"1", "0", "0"}}}),
         false},
        {"huge",
         ListWith({{1, {"1000000000", "0", "0"}},
                   {2, {"999999999,5", "1000000000", "0,5"}},
                   {3, {"0", "1000000000", "0"}},
                   {5, {"0", "0", "999999999,999999"}},
                   {6, {"-1000000000", "0", "0"}}}),
         false},
        // c + v stays at least 1, so that every set ends in every order.
        {"m and v down to 0 and below",
         ListWith({{1, {"-2", "0", "0"}},
                   {2, {"-3", "0", "0"}},
                   {3, {"0", "-4", "0"}},
                   {5, {"0", "0", "-2"}},
                   {6, {"0", "0", "-3"}},
                   {7, {"1", "0", "0"}},
                   {8, {"0", "0", "2"}}}),
         false},
    };
    constexpr std::array<Direction, 3> kinds = {Direction::Rises, Direction::Stays,
                                                Direction::Falls};
    for (const auto& test : lists) {
        SCOPED_TRACE(test.name);
        const Analysis analysis(test.list, ',');
        // SetsOfList assumes that every set can be played to the end, and the texts assume exact
        // amounts. Both are checked before the facts are built.
        ASSERT_TRUE(analysis.Exact());
        ASSERT_EQ(analysis.PlayableCount(), 3060);
        const SetsOfList facts(test.list);
        // Counts on through all sets of a list, so the first guess changes from game to game.
        int games = 0;
        for (const auto& played : facts.sets) {
            std::vector<int> order(played.first.begin(), played.first.end());
            // 24 is the number of orders of four picks. Turn 0 plays the set ascending; from there
            // each next_permutation gives the following order, so 23 calls reach all the others
            // once. With two turns the second one plays the set backwards.
            for (int turn = 0; turn < (test.everyOrder ? 24 : 2); ++turn) {
                if (turn > 0 && test.everyOrder)
                    std::next_permutation(order.begin(), order.end());
                else if (turn > 0)
                    std::reverse(order.begin(), order.end());
                SCOPED_TRACE(::testing::PrintToString(order));
                std::vector<Direction> guesses;
                // Four guesses are drawn from three kinds, so every game has each kind at least
                // once and the first one again at the last pick.
                for (std::size_t i = 0; i < 4; ++i)
                    guesses.push_back(kinds[(std::size_t(games) + i) % 3]);
                ++games;
                ExpectExactVerdict(facts, order, false, guesses, analysis);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// A change that the two decimals do not show is said so, and "bleibt gleich" is right there; a
// rate that stays for the amounts as written stays, whatever the single-precision sums say.
TEST(Verdict, ChangesBelowTheDisplayAreSaidSoAndStaysIsRightThere)
{
    // In tiny the change is 0,0001 of m over a capital of 10, which is 0,001 percentage points:
    // real, but not visible in two decimals.
    const MeasureList tiny = ListWith({{1, {"0,0001", "0", "0"}}, {2, {"-0,0001", "0", "0"}}});
    const MeasureList decimals = ListWith({{1, {"0,25", "0", "0"}}, {18, {"0", "-0,3", "0,3"}}});
    const struct
    {
        const char* name;
        // A reference to one of the two lists above, which live until the end of the test.
        const MeasureList& list;
        std::vector<int> picks;
        Direction guess; // before the first pick
        std::string line;
        bool right;
    } cases[] = {
        {"a rise below the display, guessed to stay",
         tiny,
         {1, 12, 13, 14},
         Direction::Stays,
         "1. „Name 1“: Profitrate 20,00 % → 20,00 %, sie stieg nur ganz wenig, um weniger als "
         "0,01 Prozentpunkte. Geschätzt: „bleibt gleich“ – richtig.",
         true},
        {"the same, guessed to rise",
         tiny,
         {1, 12, 13, 14},
         Direction::Rises,
         "1. „Name 1“: Profitrate 20,00 % → 20,00 %, sie stieg nur ganz wenig, um weniger als "
         "0,01 Prozentpunkte. Geschätzt: „steigt“ – richtig.",
         true},
        {"a fall below the display, guessed to rise",
         tiny,
         {2, 12, 13, 14},
         Direction::Rises,
         "1. „Name 2“: Profitrate 20,00 % → 20,00 %, sie sank nur ganz wenig, um weniger als "
         "0,01 Prozentpunkte. Geschätzt: „steigt“ – nicht richtig.",
         false},
        // m 2,25, c 8, v 2, then c 7,7 and v 2,3: m and c + v stay.
        {"0,3 moved from c to v",
         decimals,
         {18, 12, 13, 14},
         Direction::Stays,
         "1. „Name 18“: Profitrate 20,00 % → 20,00 %, sie blieb gleich. Geschätzt: „bleibt "
         "gleich“ – richtig.",
         true},
        {"the same after another pick",
         decimals,
         {1, 18, 12, 13},
         Direction::Rises,
         "1. „Name 1“: Profitrate 20,00 % → 22,50 %, sie stieg. Geschätzt: „steigt“ – richtig.",
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The three later picks are guessed to stay. They change nothing or, with measure 18, move
        // 0,3 from c to v and leave m and c + v alone, so only the first guess decides between 3
        // and 4 right ones.
        const Game game =
            Played(test.picks, test.list,
                   {test.guess, Direction::Stays, Direction::Stays, Direction::Stays});
        const Verdict verdict = MakeVerdict(game, Analysis(test.list, ','), test.list, ',');
        EXPECT_EQ(verdict.Steps[0].Line, test.line);
        EXPECT_EQ(verdict.Steps[0].Right, test.right);
        // Every later pick leaves the rate exactly where it was: "bleibt gleich" is right.
        EXPECT_EQ(verdict.Guesses,
                  std::to_string(3 + int(test.right)) + " von 4 richtig geschätzt.");
    }
    // The final rate is 2,0001 : 10 = 20,001 %, which prints like the start, so the result has to
    // explain in words that it is a little more.
    const Verdict tinyRise =
        MakeVerdict(Played({1, 12, 13, 14}, tiny), Analysis(tiny, ','), tiny, ',');
    EXPECT_EQ(tinyRise.Result, "Deine Profitrate am Ende: 20,00 %. Das ist nur ganz wenig mehr "
                               "als am Start (20,00 %): weniger als 0,01 Prozentpunkte.");
    // The single-precision sums move the rate where the amounts as written do not.
    const Game moved = Played({1, 18, 12, 13}, decimals);
    // RateDirection goes by the values the game recorded as floats and sees a move here. The
    // verdict for the same pick must say that the rate stays, so replacing its comparison by
    // RateDirection would break this test.
    EXPECT_NE(RateDirection(moved.History()[0].After, moved.History()[1].After), Direction::Stays);
    EXPECT_EQ(MakeVerdict(moved, Analysis(decimals, ','), decimals, ',').Steps[1].Rate,
              Direction::Stays);
}

// Amounts beyond six places or beyond 10^9 are not compared: the verdict says less, never a
// direction, a judgement of a guess, a place or a count it could get wrong.
TEST(Verdict, ListsTooFineOrTooLargeForExactnessSayLess)
{
    // 1 has seven decimal places and 3 is above 10^9, so each of them goes past one of the two
    // limits; 2 is an ordinary amount and serves as the contrast.
    const MeasureList list = ListWith(
        {{1, {"0,0000001", "0", "0"}}, {2, {"2", "0", "0"}}, {3, {"0", "2000000000", "0"}}});
    const Analysis analysis(list, ',');
    EXPECT_FALSE(analysis.Exact());
    // Playing a set does not need exact amounts, so all sets still count as playable; only
    // comparing them is given up.
    EXPECT_EQ(analysis.PlayableCount(), 3060);

    const Verdict fine = MakeVerdict(
        Played({1, 2, 12, 13}, list,
               {Direction::Rises, Direction::Rises, Direction::Stays, Direction::Stays}),
        analysis, list, ',');
    EXPECT_EQ(fine.Result, "Deine Profitrate am Ende: 40,00 %. Am Start waren es 20,00 %. Manche "
                           "Beträge dieser Liste haben mehr als sechs Stellen nach dem Komma oder "
                           "sind größer als eine Milliarde. Darum sagt die Auswertung hier "
                           "weniger.");
    // Both rates are still printed and the guess is still quoted, but neither the verb nor the
    // judgement follows, since either could be wrong.
    EXPECT_EQ(fine.Steps[0].Line,
              "1. „Name 1“: Profitrate 20,00 % → 20,00 %. Geschätzt: „steigt“.");
    // Unset and not Stays: Stays would claim that the rate did not move, while here the direction
    // is simply not known.
    EXPECT_FALSE(fine.Steps[0].Rate);
    EXPECT_FALSE(fine.Steps[0].Right);
    EXPECT_TRUE(fine.Guesses.empty());
    EXPECT_TRUE(fine.Place.empty());
    EXPECT_TRUE(fine.BestSet.empty());
    EXPECT_TRUE(fine.Questions.empty());
    EXPECT_EQ(fine.Whole, std::vector<std::string>{Theory});
    // Every word here would betray a comparison. "stieg" does not clash with the quoted guess
    // „steigt“, so the search can run over all lines, with the reasons and the best set asked for.
    for (const std::string& line : fine.Lines(true, true))
        for (const char* word : {"stieg", "sank", "blieb gleich", "richtig", "Platz", "schlagen"})
            EXPECT_EQ(line.find(word), std::string::npos) << line;

    // A game of exact measures tells its own steps, but no place among sets it cannot compare.
    const Verdict exact = MakeVerdict(Played({2, 12, 13, 14}, list), analysis, list, ',');
    // All four picks have exact amounts, so the steps of this game are told in full. The place
    // still needs the sets with 1 or 3 in them, and those cannot be ranked.
    EXPECT_EQ(exact.Steps[0].Line, "1. „Name 2“: Profitrate 20,00 % → 40,00 %, sie stieg.");
    EXPECT_EQ(exact.Place, "Manche Auswahlen dieser Liste lassen sich nicht genau vergleichen. "
                           "Darum fehlen hier Platz und Vergleich.");
    EXPECT_TRUE(exact.BestSet.empty());
    EXPECT_TRUE(exact.Counts.empty());
}

TEST(Verdict, BestAndWorstSetsWithAndWithoutTies)
{
    // 1 and 2 lift m, 3 adds c, the others add nothing: every {1, 2} with two of the 14 others
    // but 3 and 4 reaches 50 %, C(14,2) = 91 sets; the C(17,3) = 680 sets with 4 end at 0 %.
    const MeasureList ties =
        ListWith({{1, {"2", "0", "0"}}, {2, {"1", "0", "0"}}, {3, {"0", "10", "0"}}});
    const Analysis tied(ties, ',');
    // This game ends at 2 : 20 = 10 %, so it is not among the best. The example is the first of
    // the 91 sets in list order, and the worst example the first set with measure 4.
    EXPECT_EQ(MakeVerdict(Played({3, 5, 6, 7}, ties), tied, ties, ',').BestSet,
              "Am besten wären 91 Auswahlen mit je 50,00 %, zum Beispiel „Name 1“, „Name 2“, "
              "„Name 5“ und „Name 6“. Am schlechtesten enden 680 Auswahlen mit je 0,00 %, zum "
              "Beispiel „Name 1“, „Name 2“, „Name 3“ und „Name 4“.");
    // Played in descending order on purpose: the verdict has to recognise the set as {1, 2, 5, 6},
    // leave it out of the 90 others and name the next one, with 7 in place of 6.
    const Verdict oneOfThem = MakeVerdict(Played({6, 5, 2, 1}, ties), tied, ties, ',');
    EXPECT_EQ(oneOfThem.Place, "Dein Platz: 1 von 3.060, gemeinsam mit 90 anderen Auswahlen. Du "
                               "hast eine der 91 besten Auswahlen gefunden.");
    // The part about the worst sets is cut off, as the check above already covers it.
    EXPECT_EQ(oneOfThem.BestSet.substr(0, oneOfThem.BestSet.find(" Am schlechtesten")),
              "Deine Auswahl ist eine der besten. Ebenso 50,00 % erreichen 90 andere, zum "
              "Beispiel „Name 1“, „Name 2“, „Name 5“ und „Name 7“.");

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
    // Both games below end with this sentence, since it depends on the list and not on the picks.
    const std::string worst =
        " Am schlechtesten wäre „Name 8“, „Name 9“, „Name 10“ und „Name 11“ mit -40,00 %.";
    const Verdict found = MakeVerdict(Played({6, 5, 2, 1}, single), analysis, single, ',');
    EXPECT_EQ(found.BestSet,
              "Deine Auswahl ist die beste: Keine andere erreicht 120,00 %." + worst);
    EXPECT_EQ(found.Place, "Dein Platz: 1 von 3.060. Du hast die beste Auswahl gefunden.");
    // With 3 in place of 1 the game misses the best set, so the wording changes from praise to
    // what would have been best.
    EXPECT_EQ(MakeVerdict(Played({6, 5, 2, 3}, single), analysis, single, ',').BestSet,
              "Am besten wäre „Name 1“, „Name 2“, „Name 5“ und „Name 6“ mit 120,00 %." + worst);
}

TEST(Verdict, TellsNoBestSetBeforeTheEndAndCountsOnlyPlayableSets)
{
    // 6 cannot be read: the 680 sets with it cannot be played. Of the others, those with 1 and
    // without 4 reach 40 % and beat the start: C(15,3) = 455. The 560 with 4 end at 0 %.
    const MeasureList list = ListWith({{1, {"2", "0", "0"}}, {6, {"x", "0", "0"}}});
    const Analysis analysis(list, ',');
    // 3,060 - 680 = 2,380, the number of ways to choose four of the 17 measures that can be read.
    ASSERT_EQ(analysis.PlayableCount(), 2380);

    Game game;
    const int picked[] = {1, 2, 3, 5};
    // One game is followed through all its stages. At 0 no game has been started; at 1 it is
    // started and takes its first pick, and after that one pick is added each time.
    for (int picks = 0; picks <= 4; ++picks) {
        SCOPED_TRACE(picks);
        if (picks == 1)
            game.NewGame();
        if (picks > 0)
            game.TakeMeasure(picked[picks - 1], list, ',');
        const Verdict verdict = MakeVerdict(game, analysis, list, ',');
        const auto lines = verdict.Lines(true, true);
        // Indexed by the number of picks. The rate stays at 40 % from the first pick on, because 1
        // doubles m from 2 to 4 and the other three add nothing.
        const char* const results[] = {
            "Noch kein Spiel: Gib deinen Namen ein und klicke auf „Neues Spiel“.",
            "Das Spiel läuft: 1 von 4 Maßnahmen gewählt. Profitrate bisher: 40,00 % (Start: "
            "20,00 %).",
            "Das Spiel läuft: 2 von 4 Maßnahmen gewählt. Profitrate bisher: 40,00 % (Start: "
            "20,00 %).",
            "Das Spiel läuft: 3 von 4 Maßnahmen gewählt. Profitrate bisher: 40,00 % (Start: "
            "20,00 %).",
            "Deine Profitrate am Ende: 40,00 %. Das sind 20,00 Prozentpunkte mehr als am Start "
            "(20,00 %)."};
        EXPECT_EQ(verdict.Result, results[picks]);
        // The counts speak about the list, so they are the same before, during and after the game.
        EXPECT_EQ(verdict.Counts, "455 der 2.380 spielbaren Auswahlen schlagen die 20,00 % vom "
                                  "Start. 680 weitere Auswahlen lassen sich mit dieser Liste "
                                  "nicht zu Ende spielen.");
        EXPECT_EQ(verdict.Steps.size(), std::size_t(picks));
        // The sentence on both ratios begins with "Bisher" only while a game is under way; m/v is
        // 4 : 2 from the first pick on and c/v stays at 8 : 2.
        if (picks > 0 && picks < 4) {
            EXPECT_EQ(verdict.Whole.front(), "Bisher: Die Mehrwertrate m/v stieg von 100,00 % auf "
                                             "200,00 %. Die Wertzusammensetzung c/v blieb bei "
                                             "4,00.");
        }
        // The lines are asked for with reasons and best set, and even so nothing may give away the
        // solution or a place while picks are left.
        if (picks < 4) {
            EXPECT_FALSE(Contains(lines, "Am besten")) << "the solution before the end";
            EXPECT_FALSE(Contains(lines, "Platz"));
            EXPECT_FALSE(Contains(lines, "beste Auswahl"));
            EXPECT_FALSE(Contains(lines, "besten."));
        } else {
            // The 455 sets with 1 and without 4 share the top rate, so the place is 1 and there
            // are 454 others.
            EXPECT_EQ(verdict.Place, "Dein Platz: 1 von 2.380 spielbaren Auswahlen, gemeinsam "
                                     "mit 454 anderen Auswahlen. Du hast eine der 455 besten "
                                     "Auswahlen gefunden.");
            // The player's set is not named again among the others.
            EXPECT_EQ(verdict.BestSet,
                      "Deine Auswahl ist eine der besten. Ebenso 40,00 % erreichen 454 andere, "
                      "zum Beispiel „Name 1“, „Name 2“, „Name 3“ und „Name 7“. Am schlechtesten "
                      "enden 560 Auswahlen mit je 0,00 %, zum Beispiel „Name 1“, „Name 2“, „Name "
                      "3“ und „Name 4“.");
            EXPECT_TRUE(Contains(lines, verdict.BestSet));
            // Lines() without arguments leaves the best set out even when the game is over.
            EXPECT_FALSE(Contains(verdict.Lines(), "besten.")) << "only when asked for";
        }
    }
    // Lines() holds every part in the window's order: the headline first, each reason under its
    // pick where asked for, the best set where asked for.
    const Verdict verdict = MakeVerdict(
        Played({1, 2, 3, 5}, list, {Direction::Rises, Direction::Stays, Direction::Falls}),
        analysis, list, ',');
    // The expected order below lists the sentence on the guesses, so this game must have one;
    // otherwise an empty entry would be expected.
    ASSERT_FALSE(verdict.Guesses.empty());
    std::vector<std::string> order{verdict.Result, verdict.Place, verdict.Guesses};
    // The headline is the result, the place and the guesses, and then one line for each pick; the
    // reasons are not counted in.
    EXPECT_EQ(verdict.HeadlineCount(), 3 + verdict.Steps.size());
    for (const Step& step : verdict.Steps) {
        order.push_back(step.Line);
        order.push_back(step.Reason);
    }
    order.push_back(verdict.BestSet);
    order.push_back(verdict.Counts);
    order.insert(order.end(), verdict.Whole.begin(), verdict.Whole.end());
    order.insert(order.end(), verdict.Questions.begin(), verdict.Questions.end());
    EXPECT_EQ(verdict.Lines(true, true), order);
    // The same order without the reasons and without the best set, which is what a caller gets who
    // asks for neither.
    std::vector<std::string> shown{verdict.Result, verdict.Place, verdict.Guesses};
    for (const Step& step : verdict.Steps)
        shown.push_back(step.Line);
    shown.push_back(verdict.Counts);
    shown.insert(shown.end(), verdict.Whole.begin(), verdict.Whole.end());
    shown.insert(shown.end(), verdict.Questions.begin(), verdict.Questions.end());
    EXPECT_EQ(verdict.Lines(), shown);

    // An analysis of an empty list knows no playable set. The game itself was played with the
    // other list, so what is said about sets has to come from the analysis and not from the game.
    const Analysis none(MeasureList(), ',');
    const Verdict nothing = MakeVerdict(Played({1, 2, 3, 5}, list), none, list, ',');
    EXPECT_EQ(nothing.Counts,
              "Mit dieser Liste lässt sich keine Auswahl von vier Maßnahmen zu Ende spielen.");
    EXPECT_TRUE(nothing.Place.empty());
}

TEST(Verdict, QuestionsOnlyWhereTheyFitThisGameAndOpenBothWays)
{
    const MeasureList list = HandList();
    const Analysis analysis(list, ',');
    // Each row is checked against the program and against ExpectedQuestions, so that the code
    // which judges every set above is itself held to questions written by hand. The first row also
    // holds 12 and 13, which both add nothing and must not be called alike.
    const struct
    {
        const char* name;
        std::vector<int> picks;
        std::vector<std::string> questions;
    } cases[] = {
        {"a rise", {1, 2, 12, 13}, {RiseQuestion}},
        {"a fall without more m: nothing to ask", {11, 3, 6, 12}, {}},
        // 11 after 1: m 4 -> 6, c 8 -> 18: 40 % -> 30 %.
        {"a pick that lowered the rate and raised m",
         {1, 11, 12, 13},
         {RiseQuestion, "„Name 11“ senkte die Profitrate von 40,00 % auf 30,00 %. Dabei stieg m, "
                        "der Mehrwert in Euro, von 4 auf 6. Könnte eine Firma das trotzdem "
                        "wollen? Vergleiche m mit der Profitrate."}},
        {"alike amounts, both raising the rate",
         {12, 9, 13, 10},
         {RiseQuestion, "„Name 9“ und „Name 10“ ändern m, c und v um dieselben Beträge. Ist es "
                        "für die Beschäftigten dasselbe?"}},
        {"after measure 4 nothing is alike any more", {4, 9, 10, 13}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Verdict verdict = MakeVerdict(Played(test.picks, list), analysis, list, ',');
        EXPECT_EQ(verdict.Questions, test.questions);
        EXPECT_EQ(ExpectedQuestions(test.picks, list), test.questions);
    }
    // A game under way is asked about a rise only while its rate stands above the start.
    Game game;
    game.NewGame();
    // A new game stands at exactly 20 %, which is not a rise.
    EXPECT_TRUE(MakeVerdict(game, analysis, list, ',').Questions.empty());
    game.TakeMeasure(1, list, ',');
    EXPECT_EQ(MakeVerdict(game, analysis, list, ',').Questions,
              std::vector<std::string>{RiseQuestion});
    // 1 brings the rate to 4 : 10 = 40 %, and 3 adds 10 to c and takes it back to 4 : 20 = 20 %.
    // The question on a rise has to go away again, and as m did not grow in this step no other
    // takes its place.
    game.TakeMeasure(3, list, ',');
    EXPECT_TRUE(MakeVerdict(game, analysis, list, ',').Questions.empty());
}

TEST(Verdict, NoGuessesNoGuessLines)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    Game game;
    game.NewGame();
    // Two picks without a guess: the verdict must leave Prediction and Right unset and not count a
    // missing guess as a wrong one.
    for (const int n : {1, 2})
        game.TakeMeasure(n, list, ',');
    const Verdict verdict = MakeVerdict(game, Analysis(list, ','), list, ',');
    EXPECT_TRUE(verdict.Guesses.empty());
    for (const Step& step : verdict.Steps) {
        EXPECT_FALSE(step.Prediction);
        EXPECT_FALSE(step.Right);
        EXPECT_EQ(step.Line.find("Geschätzt"), std::string::npos) << step.Line;
    }
}

// The way of the rate between two states as the game records it for the class file, against
// exact fractions, for every pick of every measure from the start and after each other measure.
TEST(RateDirection, MatchesExactFractions)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    const auto amounts = AmountsOf(list);
    // Counts falls, unchanged rates and rises at the indexes 0, 1 and 2, which is the sign plus 1.
    int each[3] = {};
    // Each ordered pair of two different measures, 18 * 17 = 306 of them, so the second pick is
    // judged from many starting states, also from those after measure 4.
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
            // The wanted direction comes from the amounts as the list writes them, while
            // RateDirection sees only the values that the game recorded after each pick.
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
            // The log must hold the same direction for the second pick as RateDirection gives, and
            // below for the first pick, measured from the start of the game.
            EXPECT_EQ(static_cast<int>(log.Entries()[0].Effects[1]), want);
            EXPECT_EQ(static_cast<int>(log.Entries()[0].Effects[0]),
                      (Rate(one) - Rate(Start)).Sign());
        }
    // Guards against an empty success: if no pair lowered or none raised the rate, a function that
    // never reports that direction would pass unnoticed.
    EXPECT_GT(each[0], 0);
    EXPECT_GT(each[2], 0);
}
