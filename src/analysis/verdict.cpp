#include "verdict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/number_text.h"
#include "measures/cp1252.h"
#include "ratios.h"

namespace {

std::string Percent(float rate, char decimalSeparator)
{
    return FormatNumberUtf8(rate, decimalSeparator) + " %";
}

std::string Quoted(const std::string& utf8)
{
    return "„" + utf8 + "“";
}

// "„A“", "„A“ und „B“", "„A“, „B“ und „C“"
std::string NameList(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " und " : ", ";
        text += Quoted(names[i]);
    }
    return text;
}

std::string SetNames(const MeasureSet& set, const MeasureList& measures)
{
    std::vector<std::string> names;
    for (const int n : set.Measures)
        names.push_back(Cp1252ToUtf8(measures.Line(NameLine(n))));
    return NameList(names);
}

int Sign(long double x)
{
    return (x > 0) - (x < 0);
}

Direction DirectionOf(int sign)
{
    return static_cast<Direction>(sign);
}

// The sign of n1 / d1 - n0 / d0 for d0, d1 not 0, from cross products: exact in extended
// precision for values with few digits, as the amounts of a list have.
int QuotientChange(long double n0, long double d0, long double n1, long double d1)
{
    return Sign(n1 * d0 - n0 * d1) * Sign(d0) * Sign(d1);
}

long double Capital(const GameValues& values)
{
    return static_cast<long double>(values.c) + values.v;
}

int RateChange(const GameValues& from, const GameValues& to)
{
    return QuotientChange(from.m, Capital(from), to.m, Capital(to));
}

// How a step from one state to another moved the two ratios, and which way each pushed the rate.
// With e = m/v, q = c/v and r(e, q) = 100 e / (q + 1), the step's change of the rate splits into
// the mean over both orders of the two ratios: m/v's part (e1 - e0) (1/(q0+1) + 1/(q1+1)) 50 and
// c/v's part (e0 + e1) (1/(q1+1) - 1/(q0+1)) 50. They add up to the change, so where they push
// against each other the one that pushes the way the rate went weighs more.
struct RatioEffects
{
    int surplus, composition;         // the sign of each ratio's change
    int surplusPush, compositionPush; // the sign of each ratio's part of the rate's change
};

RatioEffects EffectsOf(const GameValues& from, const GameValues& to)
{
    const long double v0 = from.v, v1 = to.v, d0 = Capital(from), d1 = Capital(to);
    // 1/(q+1) = v / (c + v)
    const int inverseSum = Sign(v0 * d1 + v1 * d0) * Sign(d0) * Sign(d1);
    const int surplusSum =
        Sign(static_cast<long double>(from.m) * v1 + to.m * v0) * Sign(v0) * Sign(v1);
    const int surplus = QuotientChange(from.m, v0, to.m, v1);
    return {surplus, QuotientChange(from.c, v0, to.c, v1), surplus * inverseSum,
            surplusSum * QuotientChange(v0, d0, v1, d1)};
}

const char* Course(int sign)
{
    return sign > 0 ? "stieg" : sign < 0 ? "sank" : "gleich blieb";
}

const char* Push(int sign)
{
    return sign > 0 ? "hob" : "senkte";
}

// "+2", "-1", "+0,50": whole amounts without decimals, as the list holds them.
std::string ChangeText(long double change, char decimalSeparator)
{
    const std::string sign = change > 0 ? "+" : "";
    if (change == std::trunc(change) && std::fabs(change) < 1e15L)
        return sign + std::to_string(static_cast<long long>(change));
    return sign + FormatNumberUtf8(static_cast<float>(change), decimalSeparator);
}

// What the pick did to m, c and v, the measure-4 rule included: "m +2, c +2".
std::string ChangesText(const GameValues& from, const GameValues& to, char sep)
{
    std::vector<std::string> parts;
    const auto add = [&](const char* name, float before, float after) {
        const long double change = static_cast<long double>(after) - before;
        if (change != 0)
            parts.push_back(name + (" " + ChangeText(change, sep)));
    };
    add("m", from.m, to.m);
    add("c", from.c, to.c);
    add("v", from.v, to.v);
    if (parts.empty())
        return "m, c und v bleiben gleich";
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

const char* const SurplusName = "die Mehrwertrate m/v";
const char* const CompositionName = "die organische Zusammensetzung c/v";

// Why the rate went the way it went, in the step's own two ratios.
std::string Why(const RatioEffects& e, int rate)
{
    // Verb last, as in the clauses after "weil" and "obwohl".
    const std::string surplus = std::string(SurplusName) + " " + Course(e.surplus);
    const std::string composition = std::string(CompositionName) + " " + Course(e.composition);
    if (e.surplus == 0 && e.composition == 0)
        return ", weil " + std::string(SurplusName) + " und " + CompositionName +
               " gleich blieben.";
    // One ratio moved alone: its part is the whole change.
    if (e.surplus == 0 || e.composition == 0) {
        const std::string& moved = e.surplus != 0 ? surplus : composition;
        const std::string& kept = e.surplus != 0 ? composition : surplus;
        if (rate == 0)
            return ", obwohl " + moved + ": Das wirkte in diesem Schritt nicht auf die Rate.";
        return ", weil " + moved + " und " + kept + ".";
    }
    if (e.surplusPush == e.compositionPush && e.surplusPush != 0)
        return ", weil " + surplus + " und " + composition + ": Beides " + Push(e.surplusPush) +
               " die Rate.";
    if (e.surplusPush != 0 && e.compositionPush != 0) {
        const std::string both = ": " + surplus + " und " + Push(e.surplusPush) + " die Rate, " +
                                 composition + " und " + Push(e.compositionPush) + " sie";
        if (rate == 0)
            return both + "; beides hob sich in diesem Schritt genau auf.";
        return both + "; in diesem Schritt wog " +
               (e.surplusPush == rate ? "die Mehrwertrate" : "die organische Zusammensetzung") +
               " mehr.";
    }
    // Both moved, but one of them did not act on the rate (no surplus value on either side).
    if (e.surplusPush != 0)
        return ", weil " + surplus + "; " + composition + ", wirkte aber nicht auf die Rate.";
    return ": " + surplus + " und " + composition + ", beides wirkte nicht auf die Rate.";
}

// The name of the pick that took measure 4, or empty.
std::string Measure4Name(const Game& game)
{
    for (const Pick& pick : game.History())
        if (pick.After.Measure4Taken)
            return pick.Name;
    return {};
}

// The guess beside the step's line, and, for a wrong one, a line on why the rate went as it did.
// reasonFrom is where the line's reason starts, after "sie stieg".
void AddPrediction(Step& step, const Pick& pick, const GameValues& from, std::size_t reasonFrom,
                   char sep, std::vector<std::string>& wrong)
{
    step.Prediction = pick.Prediction;
    if (!step.Prediction)
        return;
    const bool right = *step.Prediction == step.Rate;
    // The reason reads as well after "die Profitrate stieg" as after "sie stieg".
    const std::string course =
        step.Rate == Direction::Stays ? "blieb gleich" : Course(static_cast<int>(step.Rate));
    const std::string reason = step.Line.substr(reasonFrom);
    step.Line += std::string(" Deine Schätzung: ") + Quoted(PredictionWord(*step.Prediction)) +
                 (right ? " – richtig." : " – nicht richtig.");
    if (!right)
        wrong.push_back("Zu " + Quoted(pick.Name) + " hattest du " +
                        Quoted(PredictionWord(*step.Prediction)) + " geschätzt. Die Profitrate " +
                        course + " (" + Percent(from.Rate, sep) + " → " +
                        Percent(pick.After.Rate, sep) + ")" + reason);
}

Step StepOf(const Game& game, std::size_t i, char sep, std::vector<std::string>& wrong)
{
    const GameValues& from = i == 0 ? Game::Start : game.History()[i - 1].After;
    const Pick& pick = game.History()[i];
    const GameValues& to = pick.After;
    Step step;
    step.Measure = pick.Measure;
    const int rate = RateChange(from, to);
    step.Rate = DirectionOf(rate);
    step.Line = std::to_string(i + 1) + ". " + Quoted(pick.Name) + ": " +
                ChangesText(from, to, sep) + " → Profitrate " + Percent(from.Rate, sep) + " → " +
                Percent(to.Rate, sep) + ", sie " + (rate == 0 ? "blieb gleich" : Course(rate));
    const std::size_t reasonFrom = step.Line.size();
    if (to.Measure4Taken && !from.Measure4Taken) {
        step.Line += ". Nach Marx entsteht Mehrwert nur durch lebendige Arbeit: Ohne Arbeiter "
                     "bleiben m und v von jetzt an 0, Mehrwertrate und organische "
                     "Zusammensetzung sind nicht mehr definiert.";
    } else if (from.Measure4Taken) {
        step.Line += ". Seit " + Quoted(Measure4Name(game)) +
                     " bleiben m und v 0, nur c ändert sich; m/v und c/v sind nicht definiert.";
    } else if (to.v == 0) {
        step.Line += ". Jetzt wird kein Lohn gezahlt (v = 0): m/v und c/v sind nicht definiert, "
                     "solange v = 0 ist.";
    } else if (from.v == 0) {
        step.Line += ". Vorher war v = 0, darum lässt sich dieser Schritt nicht nach m/v und c/v "
                     "aufteilen.";
    } else {
        const RatioEffects effects = EffectsOf(from, to);
        step.SurplusRate = DirectionOf(effects.surplus);
        step.Composition = DirectionOf(effects.composition);
        step.Line += Why(effects, rate);
    }
    AddPrediction(step, pick, from, reasonFrom, sep, wrong);
    return step;
}

// "stieg von 100,00 % auf 450,00 %", or where the end equals the start "steht wie zu Beginn bei".
std::string WholeCourse(int sign, const std::string& from, const std::string& to)
{
    if (sign == 0)
        return "steht wie zu Beginn bei " + from;
    return std::string(sign > 0 ? "stieg" : "sank") + " von " + from + " auf " + to;
}

// The two ratios at the start and now, or why they cannot be told, and the rule that ties them.
std::vector<std::string> WholeLines(const Game& game, const GameValues& now, bool finished,
                                    char sep)
{
    const GameValues& start = Game::Start;
    std::vector<std::string> lines;
    if (now.v == 0) {
        const std::string when = finished ? "Am Ende" : "Jetzt";
        lines.push_back(
            now.Measure4Taken
                ? when + " sind m und v seit " + Quoted(Measure4Name(game)) +
                      " 0: Mehrwertrate und organische Zusammensetzung lassen sich nicht "
                      "berechnen."
                : when + " wird kein Lohn gezahlt (v = 0): Mehrwertrate m/v und organische "
                         "Zusammensetzung c/v lassen sich nicht berechnen.");
    } else {
        lines.push_back(
            std::string(finished ? "Im ganzen Spiel" : "Bisher") + ": Die Mehrwertrate m/v " +
            WholeCourse(QuotientChange(start.m, start.v, now.m, now.v),
                        SurplusValueRateText(start.m, start.v, sep),
                        SurplusValueRateText(now.m, now.v, sep)) +
            ", die organische Zusammensetzung c/v (Euro Kapital für Maschinen und Material je "
            "Euro Lohn) " +
            WholeCourse(QuotientChange(start.c, start.v, now.c, now.v),
                        OrganicCompositionText(start.c, start.v, sep),
                        OrganicCompositionText(now.c, now.v, sep)) +
            ".");
    }
    lines.push_back("Die Regel: Profitrate = Mehrwertrate : (c/v + 1). Sie steigt mit der "
                    "Mehrwertrate und sinkt mit der organischen Zusammensetzung, solange m, c "
                    "und v über 0 liegen.");
    return lines;
}

// Questions that fit a finished game, found from the amounts of its picks and its own steps.
std::vector<std::string> FittedQuestions(const Game& game, char sep)
{
    std::vector<std::string> questions;
    const std::vector<Pick>& picks = game.History();
    // Two picks with the same amounts, not all zero, move m, c and v alike, unless measure 4
    // rules.
    const auto movesFreely = [&picks](std::size_t i) {
        return picks[i].Measure != 4 && (i == 0 || !picks[i - 1].After.Measure4Taken) &&
               (picks[i].dm != 0 || picks[i].dc != 0 || picks[i].dv != 0);
    };
    for (std::size_t i = 0; i < picks.size() && questions.empty(); ++i)
        for (std::size_t j = i + 1; j < picks.size() && questions.empty(); ++j)
            if (movesFreely(i) && movesFreely(j) && picks[i].dm == picks[j].dm &&
                picks[i].dc == picks[j].dc && picks[i].dv == picks[j].dv)
                questions.push_back(Quoted(picks[i].Name) + " und " + Quoted(picks[j].Name) +
                                    " ändern m, c und v um dieselben Beträge – ist es für die "
                                    "Beschäftigten dasselbe?");
    // The first pick whose own step lowered the rate and raised the mass of surplus value.
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const GameValues& from = i == 0 ? Game::Start : picks[i - 1].After;
        const GameValues& to = picks[i].After;
        if (RateChange(from, to) < 0 && to.m > from.m) {
            questions.push_back(
                Quoted(picks[i].Name) + " senkte die Profitrate von " + Percent(from.Rate, sep) +
                " auf " + Percent(to.Rate, sep) +
                ", hob aber die Profitmasse m (den Mehrwert in "
                "Euro) von " +
                FormatNumberUtf8(from.m, sep) + " auf " + FormatNumberUtf8(to.m, sep) +
                ". Warum wählen Firmen so etwas trotzdem? Vergleiche m mit der Profitrate.");
            break;
        }
    }
    return questions;
}

// At most this many sets are named in one sentence; the rest are counted.
constexpr std::size_t NamedSets = 5;

// "„A“, „B“, „C“ und „D“; „A“, „E“, „F“ und „G“ und 3 weitere"
std::string SetList(const std::vector<MeasureSet>& sets, const MeasureList& measures, char sep)
{
    std::string text;
    for (std::size_t i = 0; i < sets.size() && i < NamedSets; ++i)
        text += (i == 0 ? "" : "; ") + SetNames(sets[i], measures);
    if (sets.size() > NamedSets)
        text += " und " + CountText(int(sets.size() - NamedSets), sep) + " weitere";
    return text;
}

// The best sets, the player's among them or not, and the worst.
std::string BestSetText(const Game& game, const Analysis& analysis, const MeasureList& measures,
                        char sep)
{
    const float best = analysis.Best().Rate;
    std::vector<MeasureSet> bests = analysis.SetsWithRate(best);
    std::string text;
    if (game.Rate() >= best) {
        std::array<int, 4> own{};
        for (std::size_t i = 0; i < own.size(); ++i)
            own[i] = game.History()[i].Measure;
        std::sort(own.begin(), own.end());
        bests.erase(std::remove_if(bests.begin(), bests.end(),
                                   [&own](const MeasureSet& set) { return set.Measures == own; }),
                    bests.end());
        text =
            bests.empty()
                ? "Deine Auswahl ist die beste: Keine andere erreicht " + Percent(best, sep) + "."
                : "Deine Auswahl ist eine der besten; ebenso " + Percent(best, sep) + " erreich" +
                      (bests.size() == 1 ? "t " : "en ") + SetList(bests, measures, sep) + ".";
    } else {
        text = bests.size() == 1 ? "Am besten wäre " + SetNames(bests.front(), measures) + " mit " +
                                       Percent(best, sep) + "."
                                 : "Am besten wären diese " + CountText(int(bests.size()), sep) +
                                       " Auswahlen mit je " + Percent(best, sep) + ": " +
                                       SetList(bests, measures, sep) + ".";
    }
    const MeasureSet& worst = analysis.Worst();
    const int worstCount = analysis.CountWithRate(worst.Rate);
    text += worstCount == 1 ? " Am schlechtesten wäre " + SetNames(worst, measures) + " mit " +
                                  Percent(worst.Rate, sep) + "."
                            : " Am schlechtesten enden " + CountText(worstCount, sep) +
                                  " Auswahlen mit je " + Percent(worst.Rate, sep) +
                                  ", zum Beispiel " + SetNames(worst, measures) + ".";
    return text;
}

} // namespace

std::vector<std::string> Verdict::Lines(bool withBestSet) const
{
    std::vector<std::string> lines;
    for (const std::string* part : {&Result, &Best, withBestSet ? &BestSet : nullptr, &Counts})
        if (part && !part->empty())
            lines.push_back(*part);
    for (const Step& step : Steps)
        lines.push_back(step.Line);
    lines.insert(lines.end(), Predictions.begin(), Predictions.end());
    lines.insert(lines.end(), Whole.begin(), Whole.end());
    lines.insert(lines.end(), Questions.begin(), Questions.end());
    return lines;
}

const char* PredictionWord(Direction direction)
{
    return direction == Direction::Rises   ? "steigt"
           : direction == Direction::Falls ? "sinkt"
                                           : "bleibt gleich";
}

std::string CountText(int count, char decimalSeparator)
{
    const char thousands = decimalSeparator == ',' ? '.' : ',';
    std::string digits = std::to_string(count < 0 ? -count : count);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), 1, thousands);
    return (count < 0 ? "-" : "") + digits;
}

Verdict MakeVerdict(const Game& game, const Analysis& analysis, const MeasureList& measures,
                    char decimalSeparator)
{
    Verdict verdict;
    const char sep = decimalSeparator;
    const std::string start = Percent(Game::Start.Rate, sep);
    const int picks = static_cast<int>(game.History().size());
    const GameValues now = picks ? game.History().back().After : Game::Start;
    const bool finished = picks == 4 && game.Finished();

    if (!game.Running() && picks == 0) {
        verdict.Result = "Noch kein Spiel: gib deinen Namen ein und klicke auf „Neues Spiel“.";
    } else if (!finished) {
        verdict.Result = "Das Spiel läuft: " + std::to_string(picks) +
                         " von 4 Maßnahmen gewählt, Profitrate bisher " + Percent(now.Rate, sep) +
                         " (Start: " + start + ").";
    } else {
        const float difference =
            static_cast<float>(static_cast<double>(now.Rate) - Game::Start.Rate);
        const std::string points = FormatNumberUtf8(std::fabs(difference), sep);
        verdict.Result = "Deine Profitrate: " + Percent(now.Rate, sep) + " – " +
                         (points == FormatNumberUtf8(0, sep)
                              ? "genauso hoch wie zu Beginn (" + start + ")."
                              : points + " Prozentpunkte " + (difference > 0 ? "mehr" : "weniger") +
                                    " als zu Beginn (" + start + ").");
    }

    const int playable = analysis.PlayableCount();
    const int unplayable = Analysis::SetCount - playable;
    if (playable == 0) {
        verdict.Counts = "Mit dieser Liste lässt sich keine Auswahl von vier Maßnahmen zu Ende "
                         "spielen.";
    } else {
        const int beating = analysis.BeatingStart();
        verdict.Counts = CountText(beating, sep) + " der " + CountText(playable, sep) +
                         (unplayable ? " spielbaren" : " möglichen") + " Auswahlen " +
                         (beating == 1 ? "schlägt" : "schlagen") + " die " + start + " vom Start.";
        if (unplayable == 1)
            verdict.Counts += " 1 weitere Auswahl lässt sich mit dieser Liste nicht zu Ende "
                              "spielen.";
        else if (unplayable > 1)
            verdict.Counts += " " + CountText(unplayable, sep) +
                              " weitere Auswahlen lassen sich mit dieser Liste nicht zu Ende "
                              "spielen.";
        if (finished) {
            const float best = analysis.Best().Rate;
            verdict.Best = "Die beste Auswahl dieser Liste erreicht " + Percent(best, sep) +
                           ". Dein Platz: " + CountText(analysis.PlaceOf(now.Rate), sep) + " von " +
                           CountText(playable, sep);
            const int others = analysis.CountWithRate(now.Rate) - 1;
            if (others == 1)
                verdict.Best += ", gemeinsam mit einer anderen Auswahl";
            else if (others > 1)
                verdict.Best += ", gemeinsam mit " + CountText(others, sep) + " anderen Auswahlen";
            verdict.Best += ".";
            if (now.Rate >= best) {
                const int bests = analysis.CountWithRate(best);
                verdict.Best += bests > 1 ? " Du hast eine der " + CountText(bests, sep) +
                                                " besten Auswahlen gefunden."
                                          : " Du hast die beste Auswahl gefunden.";
            }
            verdict.BestSet = BestSetText(game, analysis, measures, sep);
        }
    }

    std::vector<std::string> wrong;
    int guessed = 0;
    int right = 0;
    for (std::size_t i = 0; i < std::size_t(picks); ++i) {
        verdict.Steps.push_back(StepOf(game, i, sep, wrong));
        const Step& step = verdict.Steps.back();
        if (step.Prediction) {
            ++guessed;
            right += *step.Prediction == step.Rate;
        }
    }
    if (guessed > 0) {
        verdict.Predictions.push_back(std::to_string(right) + " von " + std::to_string(guessed) +
                                      " richtig geschätzt.");
        verdict.Predictions.insert(verdict.Predictions.end(), wrong.begin(), wrong.end());
    }
    if (picks > 0)
        verdict.Whole = WholeLines(game, now, finished, sep);
    if (picks > 0 && RateChange(Game::Start, now) > 0)
        verdict.Questions.push_back("Zum Nachdenken: Wer bezahlt eine höhere Profitrate?");
    if (finished)
        for (std::string& question : FittedQuestions(game, sep))
            verdict.Questions.push_back(std::move(question));
    return verdict;
}
