#include "verdict.h"

#include <algorithm>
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

// One ratio of the rate, as the info text names it, and its part in the change of the rate.
struct Lever
{
    const char* name;     // with its article, at the start of a sentence
    std::string from, to; // its texts at the start and now
    int direction;        // the sign of its change
    long double share;    // its share of the rate's change
    std::string cause;    // the picks that moved the rate most this way, or empty
};

std::string Sentence(const Lever& lever, char decimalSeparator)
{
    const std::string course = lever.from == lever.to ? " blieb bei " + lever.from
                               : lever.direction > 0
                                   ? " stieg von " + lever.from + " auf " + lever.to
                                   : " fiel von " + lever.from + " auf " + lever.to;
    const long long hundredths = Hundredths(lever.share);
    const std::string effect =
        hundredths == 0
            ? " und änderte die Profitrate nicht."
            : std::string(hundredths > 0 ? " und hob" : " und senkte") + " die Profitrate um " +
                  HundredthsText(std::llabs(hundredths), decimalSeparator) + " Prozentpunkte.";
    return lever.name + course + effect + lever.cause;
}

int Sign(long double x)
{
    return (x > 0) - (x < 0);
}

bool Equal(long double a, long double b)
{
    return std::fabs(a - b) <= 1e-9L * std::max({1.0L, std::fabs(a), std::fabs(b)});
}

// " Am stärksten wirkte dabei „A“." for the picks whose own share of this ratio moved the rate
// furthest the way the whole share went; empty where no pick did or a share is not defined.
std::string Cause(const Game& game, const std::vector<std::optional<RateShares>>& shares,
                  long double RateShares::*ratio, long double whole)
{
    const int direction = Hundredths(whole) == 0 ? 0 : Sign(whole);
    if (direction == 0)
        return {};
    long double most = 0;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (!shares[i])
            return {};
        const long double share = (*shares[i]).*ratio * direction;
        if (share <= 0 || Hundredths(share) == 0)
            continue;
        if (!names.empty() && Equal(share, most)) {
            names.push_back(game.History()[i].Name);
        } else if (names.empty() || share > most) {
            most = share;
            names = {game.History()[i].Name};
        }
    }
    if (names.empty())
        return {};
    return names.size() == 1 ? " Am stärksten wirkte dabei " + NameList(names) + "."
                             : " Am stärksten wirkten dabei " + NameList(names) + ", gleich stark.";
}

// What m/v and c/v did to the rate, the larger share first, or why they cannot tell.
std::vector<std::string> LeverLines(const Game& game, const GameValues& now, char sep)
{
    const bool finished = game.Finished();
    if (now.v == 0) {
        const auto measure4 = std::find_if(game.History().begin(), game.History().end(),
                                           [](const Pick& pick) { return pick.Measure == 4; });
        if (measure4 != game.History().end())
            return {"Seit " + Quoted(measure4->Name) +
                    " arbeitet niemand mehr gegen Lohn: Ohne lebendige Arbeit entsteht kein "
                    "Mehrwert, darum bleiben m und v bis zum Spielende 0, und m/v und c/v lassen "
                    "sich nicht berechnen."};
        return {std::string(finished ? "Am Ende" : "Jetzt") +
                " wird kein Lohn gezahlt (v = 0), darum lassen sich m/v und c/v nicht "
                "berechnen."};
    }
    const std::optional<RateShares> whole = ShareOfChange(Game::Start, now);
    if (!whole)
        return {};
    const auto shares = ShareOfEachPick(game);
    const GameValues& start = Game::Start;
    const long double surplusFrom = static_cast<long double>(start.m) / start.v;
    const long double surplusTo = static_cast<long double>(now.m) / now.v;
    const long double compositionFrom = static_cast<long double>(start.c) / start.v;
    const long double compositionTo = static_cast<long double>(now.c) / now.v;
    Lever surplus{"Der Mehrwert je Euro Lohn (m/v)",
                  SurplusValueRateText(start.m, start.v, sep),
                  SurplusValueRateText(now.m, now.v, sep),
                  Sign(surplusTo - surplusFrom),
                  whole->Surplus,
                  Cause(game, shares, &RateShares::Surplus, whole->Surplus)};
    Lever composition{"Das Kapital für Maschinen und Material je Euro Lohn (c/v)",
                      OrganicCompositionText(start.c, start.v, sep),
                      OrganicCompositionText(now.c, now.v, sep),
                      Sign(compositionTo - compositionFrom),
                      whole->Composition,
                      Cause(game, shares, &RateShares::Composition, whole->Composition)};
    const long long surplusHundredths = Hundredths(surplus.share);
    const long long compositionHundredths = Hundredths(composition.share);
    const bool compositionFirst = std::llabs(compositionHundredths) > std::llabs(surplusHundredths);
    std::vector<std::string> lines{Sentence(compositionFirst ? composition : surplus, sep),
                                   Sentence(compositionFirst ? surplus : composition, sep)};
    if (Hundredths(whole->Surplus + whole->Composition) == 0 &&
        (surplusHundredths != 0 || compositionHundredths != 0))
        lines.push_back("Die beiden Anteile heben sich auf: Die Profitrate blieb bei " +
                        Percent(now.Rate, sep) + ".");
    return lines;
}

// Questions fitted to a finished game, found from the amounts of its picks.
std::vector<std::string> FittedQuestions(const Game& game)
{
    std::vector<std::string> questions;
    const std::vector<Pick>& picks = game.History();
    // Two picks with the same amounts, not all zero, move any state alike, unless measure 4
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
                                    " ändern die Profitrate genau gleich – ist es für die "
                                    "Beschäftigten dasselbe?");
    // The pick that raised c more than m and lowered the rate most.
    const Pick* costly = nullptr;
    float costlyFall = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const float before = i == 0 ? Game::Start.Rate : picks[i - 1].After.Rate;
        const float fall = before - picks[i].After.Rate;
        if (picks[i].dc > 0 && picks[i].dc > picks[i].dm && fall > costlyFall) {
            costly = &picks[i];
            costlyFall = fall;
        }
    }
    if (costly)
        questions.push_back(Quoted(costly->Name) +
                            " senkte in deinem Spiel die Profitrate – warum wählen Firmen so "
                            "etwas trotzdem?");
    return questions;
}

} // namespace

std::vector<std::string> Verdict::Lines(bool withBestSet) const
{
    std::vector<std::string> lines;
    for (const std::string* part : {&Result, &Best, withBestSet ? &BestSet : nullptr, &Counts})
        if (part && !part->empty())
            lines.push_back(*part);
    lines.insert(lines.end(), Levers.begin(), Levers.end());
    lines.insert(lines.end(), Questions.begin(), Questions.end());
    return lines;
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
                           CountText(playable, sep) + ".";
            if (now.Rate >= best)
                verdict.Best += " Du hast die beste Auswahl gefunden.";
            verdict.BestSet = "Am besten wären " + SetNames(analysis.Best(), measures) + " mit " +
                              Percent(best, sep) + ", am schlechtesten " +
                              SetNames(analysis.Worst(), measures) + " mit " +
                              Percent(analysis.Worst().Rate, sep) + ".";
        }
    }

    if (picks > 0)
        verdict.Levers = LeverLines(game, now, sep);
    verdict.Questions.push_back("Zum Nachdenken: Wer bezahlt eine höhere Profitrate?");
    if (finished)
        for (std::string& question : FittedQuestions(game))
            verdict.Questions.push_back(std::move(question));
    return verdict;
}
