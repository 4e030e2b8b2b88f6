/*
 * Tells a game back to the player in German sentences. MakeVerdict replays the picks as exact
 * fractions through ExactStates, gives each neighbouring pair of states to ExactStep for a line
 * and a reason, and uses the last state for the result, the place and the course of the two
 * ratios. Where the replay yields nothing, GameStep reports the game's own float rates without
 * judging a direction or a guess. The parts stay separate in the Verdict until Lines joins them in
 * display order.
 */
#include "verdict.h"

#include <algorithm>
#include <array>

#include "core/exact.h"
#include "measures/cp1252.h"
#include "verdict_numbers.h"

using namespace debrief;

namespace {

// The game's picks played exactly for the amounts as written: the start and the values after
// each pick, or nothing where an amount is not exact or c + v is 0 on the way.
std::optional<std::vector<ExactValues>> ExactStates(const Game& game, const MeasureList& measures,
                                                    char sep)
{
    // The result holds one state more than there are picks: states[i] is before pick i, states[i +
    // 1] after it. ExactStep and FittedQuestions rely on this indexing.
    std::vector<ExactValues> states{ExactStart};
    for (const Pick& pick : game.History()) {
        const std::optional<ExactAmounts> amounts = ReadExactAmounts(measures, pick.Measure, sep);
        if (!amounts)
            return std::nullopt;
        states.push_back(ExactNext(states.back(), pick.Measure, *amounts));
        // One state without a rate gives up the whole replay, so later code may take the rate of
        // any returned state without testing it.
        if (!ExactRate(states.back()))
            return std::nullopt;
    }
    return states;
}

// Needs a state whose c + v is not 0, because the optional is dereferenced unchecked. ExactStates
// has tested this for the state after each pick.
Fraction RateOf(const ExactValues& values)
{
    return *ExactRate(values);
}

// The rule about m/v and c/v is only told where this holds. A value of exactly 0 already fails.
bool AllAboveZero(const ExactValues& values)
{
    return values.m > 0 && values.c > 0 && values.v > 0;
}

// "m um +1 und v um -1"; nothing where nothing changed.
std::string ChangesText(const ExactValues& from, const ExactValues& to, char sep)
{
    std::vector<std::string> parts;
    for (const auto& [letter, change] :
         {std::pair{"m", to.m - from.m}, {"c", to.c - from.c}, {"v", to.v - from.v}})
        if (change != 0)
            parts.push_back(std::string(letter) + " um " + SignedMicroText(change, sep));
    std::string text;
    // The first part is tested before the last one, so a single change gets no joining word. Two
    // parts read "a und b", three read "a, b und c".
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " und " : ", ") + parts[i];
    return text;
}

// "Rechne nach: m : (c + v) war 2 : 10 = 20,00 %, jetzt 3 : 9 ≈ 33,33 %."
std::string Check(const ExactValues& from, const ExactValues& to, char sep)
{
    const auto sum = [sep](const ExactValues& values) {
        // The sign in the sum depends on whether the shown decimals are the full value: 2 : 10
        // gives "= 20,00 %", while 3 : 9 is a third and gives "≈ 33,33 %".
        const Fraction rate = RateOf(values);
        return MicroText(values.m, sep) + " : " + MicroText(values.c + values.v, sep) +
               (ShownExactly(rate) ? " = " : " ≈ ") + Percent(rate, sep);
    };
    return "Rechne nach: m : (c + v) war " + sum(from) + ", jetzt " + sum(to) + ".";
}

// Stays gives an empty word, so callers handle that direction before they build a sentence around
// the verb.
const char* Went(Direction direction)
{
    return direction == Direction::Rises ? "stieg" : direction == Direction::Falls ? "sank" : "";
}

// "m/v stieg von 100,00 % auf 150,00 %: Das hebt die Rate."
std::string RatioSentence(const char* name, const Fraction& from, const Fraction& to,
                          const std::string& unit, bool raises, char sep)
{
    const Direction direction = Change(from, to);
    if (direction == Direction::Stays)
        return std::string(name) + " blieb gleich.";
    const bool up = direction == Direction::Rises;
    // Where the difference is below the display, two figures would not show the move, so words
    // replace them.
    const std::string how =
        DiffersBelowDisplay(from, to)
            ? " ganz wenig"
            : " von " + DecimalText(from, sep) + unit + " auf " + DecimalText(to, sep) + unit;
    // A ratio helps the rate when it moves the way that raises it. For c/v, raises is false, so a
    // fall gives false == false and "hebt"; a rise gives "senkt".
    return std::string(name) + " " + Went(direction) + how + ": Das " +
           (up == raises ? "hebt" : "senkt") + " die Rate.";
}

// Why a step of a free game (no measure 4 yet) went as it went, in its two ratios where they
// explain it; else why they do not.
std::string RatioReason(const ExactValues& from, const ExactValues& to, Step& step, char sep)
{
    // The directions are stored before any early return below, so the step keeps them even where m
    // or c is not above 0 and the text only says that the rule does not apply.
    if (from.v != 0 && to.v != 0) {
        step.SurplusRate = Change(*ExactSurplusValueRate(from), *ExactSurplusValueRate(to));
        step.Composition = Change(*ExactComposition(from), *ExactComposition(to));
    }
    // Division by v is ruled out first, before the weaker complaint about values not above 0. to.v
    // decides the wording, so with v at 0 on both sides the text speaks of now, not of before.
    if (from.v == 0 || to.v == 0)
        return std::string(to.v == 0 ? " Jetzt ist v = 0: Es gibt keinen Lohn."
                                     : " Vorher war v = 0: Es gab keinen Lohn.") +
               " Dann lassen sich m/v und c/v nicht berechnen.";
    if (!AllAboveZero(from) || !AllAboveZero(to)) {
        // A letter is listed if its value is 0 or less on either side of the step. At least one is
        // found, since AllAboveZero failed for one of the states, and the count picks the singular
        // or plural verb.
        std::vector<const char*> low;
        if (from.m <= 0 || to.m <= 0)
            low.push_back("m");
        if (from.c <= 0 || to.c <= 0)
            low.push_back("c");
        if (from.v <= 0 || to.v <= 0)
            low.push_back("v");
        return " Hier " + std::string(low.size() == 1 ? "liegt " : "liegen ") + Letters(low) +
               " nicht über 0. Die Regel mit m/v und c/v gilt aber nur, solange m, c und v über "
               "0 liegen.";
    }
    // From here on v is above 0 on both sides, so the ratios exist, and the block above has set
    // both directions in the step. The dereferences depend on that.
    std::string text =
        " " +
        RatioSentence("m/v", *ExactSurplusValueRate(from), *ExactSurplusValueRate(to), " %", true,
                      sep) +
        " " + RatioSentence("c/v", *ExactComposition(from), *ExactComposition(to), "", false, sep);
    // m/v and c/v up together, or down together: they pull the rate apart.
    if (*step.SurplusRate != Direction::Stays && *step.SurplusRate == *step.Composition)
        text += " Beides wirkt gegeneinander: Die Rechnung oben zeigt, was überwiegt.";
    return text;
}

// The name of the pick that took measure 4, or empty.
std::string Measure4Name(const Game& game)
{
    // Takes the first pick whose resulting values carry the flag; picks after measure 4 can carry
    // it too.
    for (const Pick& pick : game.History())
        if (pick.After.Measure4Taken)
            return pick.Name;
    return {};
}

// The reason of a step decided exactly.
std::string ReasonOf(const Game& game, std::size_t i, const ExactValues& from,
                     const ExactValues& to, Step& step, bool shippedList, char sep)
{
    const Pick& pick = game.History()[i];
    // The flag before and after the step separates three cases: the step that takes measure 4, the
    // steps after it, and free steps. Only free steps reach the ratios at the end, as m and v are
    // held at 0 in the other two.
    if (to.Measure4Taken && !from.Measure4Taken) {
        if (shippedList)
            return "Nach Marx schafft nur die Arbeit von Menschen Mehrwert. Ohne Arbeiter "
                   "bleiben m und v darum ab jetzt 0, die Profitrate ist 0 %. Andere Ökonomen "
                   "sehen das anders.";
        return "Im Spiel gilt für Maßnahme 4 eine feste Regel: Ab ihr bleiben m und v 0. Die "
               "Profitrate ist dann 0 %.";
    }
    if (from.Measure4Taken) {
        std::string text =
            "Seit " + Quoted(Measure4Name(game)) + " bleiben m und v 0, die Profitrate bleibt 0 %.";
        text += to.c != from.c
                    ? " Nur c ändert sich, um " + SignedMicroText(to.c - from.c, sep) + "."
                    : " Auch c bleibt gleich: Dieser Schritt ändert nichts.";
        // The pick may still list amounts for m and v that had no effect. This sentence explains
        // why the table does not follow them.
        if (pick.dm != 0 || pick.dv != 0)
            text += " Die Beträge für m und v zählen nicht mehr.";
        return text;
    }
    const std::string changes = ChangesText(from, to, sep);
    // A measure that changes nothing still gets the sum and the ratio sentences, which then say
    // that each ratio stayed the same, provided m, c and v are above 0.
    return (changes.empty() ? std::string("Die Maßnahme ändert m, c und v nicht.")
                            : "Die Maßnahme ändert " + changes + ".") +
           " " + Check(from, to, sep) + RatioReason(from, to, step, sep);
}

Step ExactStep(const Game& game, std::size_t i, const ExactValues& from, const ExactValues& to,
               bool shippedList, char sep)
{
    const Pick& pick = game.History()[i];
    Step step;
    step.Measure = pick.Measure;
    const Fraction before = RateOf(from);
    const Fraction after = RateOf(to);
    // The rate's direction and the display flag must be set before the line is built and the guess
    // is judged, since both read them.
    step.Rate = Change(before, after);
    step.BelowDisplay = DiffersBelowDisplay(before, after);
    // The small change is tested before the direction: a rate going from 20,001 % to 20,004 %
    // shows 20,00 % twice, yet the line still says that it rose, only very little.
    step.Line = std::to_string(i + 1) + ". " + Quoted(pick.Name) + ": Profitrate " +
                Percent(before, sep) + " → " + Percent(after, sep) + ", sie " +
                (step.BelowDisplay ? std::string(Went(*step.Rate)) +
                                         " nur ganz wenig, um weniger als 0,01 Prozentpunkte."
                 : *step.Rate == Direction::Stays ? std::string("blieb gleich.")
                                                  : std::string(Went(*step.Rate)) + ".");
    step.Prediction = pick.Prediction;
    if (step.Prediction) {
        // A tiny rise accepts two guesses, "steigt" and "bleibt gleich", because the player sees
        // the same figure twice. "sinkt" stays wrong.
        step.Right = *step.Prediction == *step.Rate ||
                     (step.BelowDisplay && *step.Prediction == Direction::Stays);
        step.Line += " Geschätzt: " + Quoted(PredictionWord(*step.Prediction)) +
                     (*step.Right ? " – richtig." : " – nicht richtig.");
    }
    // Besides returning the text, ReasonOf may fill SurplusRate and Composition through the
    // reference to step. For measure 4 and the steps after it they stay empty.
    step.Reason = "Warum? " + ReasonOf(game, i, from, to, step, shippedList, sep);
    return step;
}

// A step of a list whose amounts are not exact: what the game showed, no direction.
Step GameStep(const Game& game, std::size_t i, char sep)
{
    // The first pick has no predecessor, so it is measured from the game's start values.
    const GameValues& from = i == 0 ? Game::Start : game.History()[i - 1].After;
    const Pick& pick = game.History()[i];
    Step step;
    step.Measure = pick.Measure;
    step.Line = std::to_string(i + 1) + ". " + Quoted(pick.Name) + ": Profitrate " +
                GamePercent(from.Rate, sep) + " → " + GamePercent(pick.After.Rate, sep) + ".";
    // The guess is repeated but Right stays empty, which keeps it out of the score that
    // MakeVerdict counts.
    step.Prediction = pick.Prediction;
    if (step.Prediction)
        step.Line += " Geschätzt: " + Quoted(PredictionWord(*step.Prediction)) + ".";
    return step;
}

// "stieg von 100,00 % auf 150,00 %", "blieb bei 4,00".
std::string WholeCourse(const Fraction& from, const Fraction& to, const std::string& unit, char sep)
{
    const Direction direction = Change(from, to);
    if (direction == Direction::Stays)
        return "blieb bei " + DecimalText(from, sep) + unit;
    // Only the starting figure is given, as the final one would not make the difference visible.
    // The piece ends without a full stop; WholeLines adds it.
    if (DiffersBelowDisplay(from, to))
        return std::string(Went(direction)) + " ganz wenig, von " + DecimalText(from, sep) + unit;
    return std::string(Went(direction)) + " von " + DecimalText(from, sep) + unit + " auf " +
           DecimalText(to, sep) + unit;
}

const char* const Theory = "Die Begriffe m, c und v stammen aus der Theorie von Karl Marx. Andere "
                           "Ökonomen erklären Profit anders.";

// The two ratios at the start and now, or why they cannot be told, the rule where it holds, and
// whose theory it is.
std::vector<std::string> WholeLines(const Game& game, const ExactValues& now, bool finished,
                                    char sep)
{
    std::vector<std::string> lines;
    const std::string when = finished ? "Am Ende" : "Jetzt";
    // The zero test comes first because the other branch dereferences both ratios, which have no
    // value at v = 0. Measure 4 gets its own wording, as there the cause is the pick and not a
    // wage lowered to 0.
    if (now.v == 0) {
        lines.push_back(now.Measure4Taken
                            ? when + " sind m und v seit " + Quoted(Measure4Name(game)) +
                                  " 0. Darum lassen sich m/v und c/v nicht berechnen."
                            : when + " wird kein Lohn gezahlt (v = 0). Darum lassen sich m/v "
                                     "und c/v nicht berechnen.");
    } else {
        lines.push_back(
            std::string(finished ? "Im ganzen Spiel" : "Bisher") + ": Die Mehrwertrate m/v " +
            WholeCourse(*ExactSurplusValueRate(ExactStart), *ExactSurplusValueRate(now), " %",
                        sep) +
            ". Die Wertzusammensetzung c/v " +
            WholeCourse(*ExactComposition(ExactStart), *ExactComposition(now), "", sep) + ".");
    }
    // Dividing both sides of m : (c + v) by v gives m/v : (c/v + 1). At the start 2 : 10 becomes 1
    // : 5, which is 20 % either way. At v = 0 neither sentence is added, since the line before has
    // already said why the ratios are missing.
    if (AllAboveZero(now))
        lines.push_back("Die Regel: Profitrate = m/v : (c/v + 1), am Start 100 % : (4 + 1) = "
                        "20 %. Die Rate steigt mit m/v und sinkt mit c/v, solange m, c und v "
                        "über 0 liegen.");
    else if (now.v != 0)
        lines.push_back("Die Regel mit m/v und c/v gilt nur, solange m, c und v über 0 liegen. " +
                        when + " ist das nicht so.");
    lines.push_back(Theory);
    return lines;
}

// Questions that fit a finished game, found from the amounts of its picks and its own steps.
std::vector<std::string> FittedQuestions(const Game& game, const std::vector<ExactValues>& states,
                                         const std::vector<Step>& steps,
                                         const MeasureList& measures, char sep)
{
    std::vector<std::string> questions;
    const std::vector<Pick>& picks = game.History();
    // Two picks with the same amounts, not all zero, move m, c and v alike, unless measure 4
    // rules.
    std::vector<std::optional<ExactAmounts>> amounts;
    // Read once more by measure, so that amounts[i] belongs to picks[i].
    for (const Pick& pick : picks)
        amounts.push_back(ReadExactAmounts(measures, pick.Measure, sep));
    // Leaves out measure 4 itself, picks made after it and picks whose amounts are all zero.
    // states[i] is the state before the pick, so its flag tells whether measure 4 already ruled
    // when the pick was made.
    const auto movesFreely = [&](std::size_t i) {
        return picks[i].Measure != 4 && !states[i].Measure4Taken && amounts[i] &&
               *amounts[i] != ExactAmounts{};
    };
    // Both loops stop at the first match, so at most one such pair is asked about, even if three
    // picks share their amounts.
    for (std::size_t i = 0; i < picks.size() && questions.empty(); ++i)
        for (std::size_t j = i + 1; j < picks.size() && questions.empty(); ++j)
            if (movesFreely(i) && movesFreely(j) && *amounts[i] == *amounts[j])
                questions.push_back(Quoted(picks[i].Name) + " und " + Quoted(picks[j].Name) +
                                    " ändern m, c und v um dieselben Beträge. Ist es für die "
                                    "Beschäftigten dasselbe?");
    // The first pick whose own step lowered the rate visibly and raised the surplus value.
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const ExactValues& from = states[i];
        const ExactValues& to = states[i + 1];
        // For example, m from 2 to 3 and c from 8 to 18 with v at 2: the rate falls from 2 : 10 =
        // 20 % to 3 : 20 = 15 % although m grew. Only the first such pick is used.
        if (steps[i].Rate == Direction::Falls && !steps[i].BelowDisplay && to.m > from.m) {
            questions.push_back(Quoted(picks[i].Name) + " senkte die Profitrate von " +
                                Percent(RateOf(from), sep) + " auf " + Percent(RateOf(to), sep) +
                                ". Dabei stieg m, der Mehrwert in Euro, von " +
                                MicroText(from.m, sep) + " auf " + MicroText(to.m, sep) +
                                ". Könnte eine Firma das trotzdem wollen? Vergleiche m mit der "
                                "Profitrate.");
            break;
        }
    }
    return questions;
}

// The best sets, the player's among them or not, and the worst, each with one example.
std::string BestSetText(const Game& game, const Fraction& rate, const Analysis& analysis,
                        const MeasureList& measures, char sep)
{
    // Needs a list with at least one playable set and a game with four picks, because own below
    // reads exactly four. MakeVerdict calls this only then.
    const Fraction& best = analysis.Best().ExactRate;
    std::vector<MeasureSet> bests = analysis.SetsWithRate(best);
    std::string text;
    if (Compare(rate, best) >= 0) {
        std::array<int, 4> own{};
        for (std::size_t i = 0; i < own.size(); ++i)
            own[i] = game.History()[i].Measure;
        // Sorted so that the order of play does not matter when comparing with a set's measures:
        // picks 7, 2, 9, 4 become 2, 4, 7, 9.
        std::sort(own.begin(), own.end());
        bests.erase(std::remove_if(bests.begin(), bests.end(),
                                   [&own](const MeasureSet& set) { return set.Measures == own; }),
                    bests.end());
        // The player's own set has been removed, so an empty list means that no other set reaches
        // the best rate, and the count in the last wording is that of the others.
        text = bests.empty() ? "Deine Auswahl ist die beste: Keine andere erreicht " +
                                   Percent(best, sep) + "."
               : bests.size() == 1
                   ? "Deine Auswahl ist eine der besten. Ebenso " + Percent(best, sep) +
                         " erreicht " + SetNames(bests.front(), measures) + "."
                   : "Deine Auswahl ist eine der besten. Ebenso " + Percent(best, sep) +
                         " erreichen " + CountText(int(bests.size()), sep) +
                         " andere, zum Beispiel " + SetNames(bests.front(), measures) + ".";
    } else {
        text = bests.size() == 1 ? "Am besten wäre " + SetNames(bests.front(), measures) + " mit " +
                                       Percent(best, sep) + "."
                                 : "Am besten wären " + CountText(int(bests.size()), sep) +
                                       " Auswahlen mit je " + Percent(best, sep) +
                                       ", zum Beispiel " + SetNames(bests.front(), measures) + ".";
    }
    const MeasureSet& worst = analysis.Worst();
    // Counts each set at the worst rate, with nothing taken out for the player's own choice.
    const int worstCount = analysis.CountWithRate(worst.ExactRate);
    text += worstCount == 1 ? " Am schlechtesten wäre " + SetNames(worst, measures) + " mit " +
                                  Percent(worst.ExactRate, sep) + "."
                            : " Am schlechtesten enden " + CountText(worstCount, sep) +
                                  " Auswahlen mit je " + Percent(worst.ExactRate, sep) +
                                  ", zum Beispiel " + SetNames(worst, measures) + ".";
    return text;
}

// "Dein Platz: 92 von 3.060, gemeinsam mit 285 anderen Auswahlen. Die beste erreicht 50,00 %."
std::string PlaceText(const Fraction& rate, const Analysis& analysis, char sep)
{
    const int playable = analysis.PlayableCount();
    std::string text = "Dein Platz: " + CountText(analysis.PlaceOf(rate), sep) + " von " +
                       CountText(playable, sep) +
                       (playable < Analysis::SetCount ? " spielbaren Auswahlen" : "");
    // The count includes the player's own set: 286 sets at this rate leave 285 others. With none
    // left, the sentence mentions no tie.
    const int others = analysis.CountWithRate(rate) - 1;
    if (others == 1)
        text += ", gemeinsam mit einer anderen Auswahl";
    else if (others > 1)
        text += ", gemeinsam mit " + CountText(others, sep) + " anderen Auswahlen";
    text += ".";
    const Fraction& best = analysis.Best().ExactRate;
    if (Compare(rate, best) >= 0) {
        // Here the player's set stays in the count, as the sentence calls it one of them: three
        // sets at the top read "eine der 3 besten".
        const int bests = analysis.CountWithRate(best);
        text += bests > 1
                    ? " Du hast eine der " + CountText(bests, sep) + " besten Auswahlen gefunden."
                    : " Du hast die beste Auswahl gefunden.";
    } else {
        text += " Die beste Auswahl erreicht " + Percent(best, sep) + ".";
        // Both percentages can look alike on screen, so the gap is put into words.
        if (DiffersBelowDisplay(rate, best))
            text += " Das ist nur ganz wenig mehr als bei dir.";
    }
    return text;
}

// Ends the result when the picks themselves cannot be replayed exactly.
const char* const NotExactGame = "Manche Beträge dieser Liste haben mehr als sechs Stellen nach "
                                 "dem Komma oder sind größer als eine Milliarde. Darum sagt die "
                                 "Auswertung hier weniger.";
// Takes the place's part when the picks are exact but the analysis of the list is not. The result
// and the steps are still judged then.
const char* const NotExactList = "Manche Auswahlen dieser Liste lassen sich nicht genau "
                                 "vergleichen. Darum fehlen hier Platz und Vergleich.";

} // namespace

std::vector<std::string> Verdict::Lines(bool withBestSet, bool withReasons) const
{
    std::vector<std::string> lines;
    // These three parts and the step lines must stay in front, in this order, because
    // HeadlineCount counts just them.
    for (const std::string* part : {&Result, &Place, &Guesses})
        if (!part->empty())
            lines.push_back(*part);
    for (const Step& step : Steps) {
        lines.push_back(step.Line);
        if (withReasons && !step.Reason.empty())
            lines.push_back(step.Reason);
    }
    // A null pointer stands for best sets that were not asked for, so the pointer is tested before
    // the text behind it.
    for (const std::string* part : {withBestSet ? &BestSet : nullptr, &Counts})
        if (part && !part->empty())
            lines.push_back(*part);
    lines.insert(lines.end(), Whole.begin(), Whole.end());
    lines.insert(lines.end(), Questions.begin(), Questions.end());
    return lines;
}

// Follows the order of Lines and counts no reasons, so the number fits Lines called without them.
// A result, a place, a guess line and four steps make 7.
std::size_t Verdict::HeadlineCount() const
{
    return std::size_t(!Result.empty()) + std::size_t(!Place.empty()) +
           std::size_t(!Guesses.empty()) + Steps.size();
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
    // The sign is kept apart from the digits; otherwise "-100" would count as four characters and
    // get a separator right after the minus.
    std::string digits = std::to_string(count < 0 ? -count : count);
    // Goes from right to left, so an insertion does not shift the positions still to come: 1234567
    // becomes 1234.567, then 1.234.567. Stopping at 0 keeps 100 free of a leading separator.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), 1, thousands);
    return (count < 0 ? "-" : "") + digits;
}

Verdict MakeVerdict(const Game& game, const Analysis& analysis, const MeasureList& measures,
                    char decimalSeparator, bool shippedList)
{
    Verdict verdict;
    const char sep = decimalSeparator;
    const Fraction startRate = *ExactRate(ExactStart);
    const std::string start = Percent(startRate, sep);
    const int picks = static_cast<int>(game.History().size());
    // Both conditions are needed: BestSetText reads four picks from the history, so the game's own
    // word alone is not enough.
    const bool finished = picks == 4 && game.Finished();
    const std::optional<std::vector<ExactValues>> states = ExactStates(game, measures, sep);
    // A place or a best set needs exact values on both sides, the player's rate and the rates it
    // is compared with.
    const bool listExact = analysis.Exact() && states;

    // Must come before the other cases: without picks the replay still succeeds with the start
    // alone, and the text would claim a running game with 0 of 4 measures.
    if (!game.Running() && picks == 0) {
        verdict.Result = "Noch kein Spiel: Gib deinen Namen ein und klicke auf „Neues Spiel“.";
    } else if (!states) {
        const float now = picks ? game.History().back().After.Rate : Game::Start.Rate;
        verdict.Result = (finished ? "Deine Profitrate am Ende: " + GamePercent(now, sep) + "."
                                   : "Das Spiel läuft: " + std::to_string(picks) +
                                         " von 4 Maßnahmen gewählt. Profitrate bisher: " +
                                         GamePercent(now, sep) + ".") +
                         " Am Start waren es " + start + ". " + NotExactGame;
    } else if (!finished) {
        verdict.Result =
            "Das Spiel läuft: " + std::to_string(picks) +
            " von 4 Maßnahmen gewählt. Profitrate bisher: " + Percent(RateOf(states->back()), sep) +
            " (Start: " + start + ").";
    } else {
        const Fraction rate = RateOf(states->back());
        // Rates are fractions in percent, so this subtracts the 20 % of the start: 100/3 gives
        // (100 - 60)/3 = 40/3, shown as 13,33 points. The 20 is written out and must agree with
        // ExactStart.
        const Fraction difference{rate.Numerator - 20 * rate.Denominator, rate.Denominator};
        const Direction direction = Change(startRate, rate);
        // The size is shown without a sign, so this word alone carries the direction. The case of
        // no change is handled before it is used.
        const std::string more = direction == Direction::Rises ? "mehr" : "weniger";
        verdict.Result = "Deine Profitrate am Ende: " + Percent(rate, sep) + ". " +
                         (direction == Direction::Stays ? "Das ist genauso viel wie am Start."
                          : DiffersBelowDisplay(startRate, rate)
                              ? "Das ist nur ganz wenig " + more + " als am Start (" + start +
                                    "): weniger als 0,01 Prozentpunkte."
                              : "Das sind " + MagnitudeText(difference, sep) + " Prozentpunkte " +
                                    more + " als am Start (" + start + ").");
    }

    const int playable = analysis.PlayableCount();
    const int unplayable = Analysis::SetCount - playable;
    // With no playable set there is no best, no worst and no place, so everything that asks for
    // them sits in the other branch.
    if (playable == 0) {
        verdict.Counts = "Mit dieser Liste lässt sich keine Auswahl von vier Maßnahmen zu Ende "
                         "spielen.";
    } else {
        if (analysis.Exact()) {
            const int beating = analysis.BeatingStart();
            verdict.Counts = CountText(beating, sep) + " der " + CountText(playable, sep) +
                             (unplayable ? " spielbaren" : "") + " Auswahlen " +
                             (beating == 1 ? "schlägt" : "schlagen") + " die " + start +
                             " vom Start.";
        }
        // The first sentence is missing when the analysis is not exact; then the next one must not
        // begin with a blank.
        const std::string space = verdict.Counts.empty() ? "" : " ";
        if (unplayable == 1)
            verdict.Counts += space + "1 weitere Auswahl lässt sich mit dieser Liste nicht zu "
                                      "Ende spielen.";
        else if (unplayable > 1)
            verdict.Counts += space + CountText(unplayable, sep) +
                              " weitere Auswahlen lassen sich mit dieser Liste nicht zu Ende "
                              "spielen.";
        if (finished && listExact) {
            const Fraction rate = RateOf(states->back());
            verdict.Place = PlaceText(rate, analysis, sep);
            verdict.BestSet = BestSetText(game, rate, analysis, measures, sep);
        } else if (finished && states) {
            // If the picks are not exact either, nothing is added here, because the result already
            // carries its own note.
            verdict.Place = NotExactList;
        }
    }

    int right = 0;
    int guessed = 0;
    for (std::size_t i = 0; i < std::size_t(picks); ++i) {
        verdict.Steps.push_back(
            states ? ExactStep(game, i, (*states)[i], (*states)[i + 1], shippedList, sep)
                   : GameStep(game, i, sep));
        const Step& step = verdict.Steps.back();
        // Right is set only where a guess was asked and the amounts are exact. Picks without it do
        // not count against the player: three judged guesses with two hits read "2 von 3".
        if (step.Right) {
            ++guessed;
            right += *step.Right;
        }
    }
    if (guessed > 0)
        verdict.Guesses =
            std::to_string(right) + " von " + std::to_string(guessed) + " richtig geschätzt.";
    if (picks > 0) {
        if (states)
            verdict.Whole = WholeLines(game, states->back(), finished, sep);
        else
            verdict.Whole = {Theory};
    }
    // Compares the start with the present state, not with the last step, and also applies while
    // the game is still running.
    if (picks > 0 && states && Change(startRate, RateOf(states->back())) == Direction::Rises)
        verdict.Questions.push_back("Zum Nachdenken: Was bedeutet eine höhere Profitrate für die "
                                    "Firma? Und was für die Beschäftigten?");
    // Runs after the loop above because FittedQuestions reads the direction and the display flag
    // from the finished steps.
    if (finished && states)
        for (std::string& question : FittedQuestions(game, *states, verdict.Steps, measures, sep))
            verdict.Questions.push_back(std::move(question));
    return verdict;
}
