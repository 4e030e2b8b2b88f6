#include "verdict.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "measures/cp1252.h"
#include "ratios.h"

namespace {

std::string Percent(float rate, char decimalSeparator)
{
    return FormatNumberUtf8(rate, decimalSeparator) + " %";
}

std::string Quoted(const std::string& cp1252)
{
    return "„" + Cp1252ToUtf8(cp1252) + "“";
}

// "„A“, „B“, „C“ und „D“"
std::string SetNames(const MeasureSet& set, const MeasureList& measures)
{
    std::string text;
    for (std::size_t i = 0; i < set.Measures.size(); ++i) {
        if (i > 0)
            text += i + 1 == set.Measures.size() ? " und " : ", ";
        text += Quoted(measures.Line(NameLine(set.Measures[i])));
    }
    return text;
}

// What a lever is called and what its rise or fall does to the rate.
struct LeverWords
{
    const char* name;   // "Die Mehrwertrate m/v"
    bool raisesRate;    // a rise of the lever raises the rate
    const char* mainUp; // what its rise did, where it did most
    const char* mainDown;
    const char* up; // what its rise does, where the other lever did more
    const char* down;
};

constexpr LeverWords SurplusLever{"Die Mehrwertrate m/v",
                                  true,
                                  "der Gewinn kam vor allem aus mehr unbezahlter Arbeit.",
                                  "vor allem weniger unbezahlte Arbeit drückte die Profitrate.",
                                  "mehr unbezahlte Arbeit hebt die Profitrate.",
                                  "weniger unbezahlte Arbeit senkt die Profitrate."};
constexpr LeverWords CompositionLever{
    "Die organische Zusammensetzung c/v",
    false,
    "vor allem mehr Maschinen je Arbeiter drückten die Profitrate.",
    "vor allem weniger Maschinen je Arbeiter hoben die Profitrate.",
    "mehr Maschinen je Arbeiter drücken die Profitrate.",
    "weniger Maschinen je Arbeiter heben die Profitrate."};

struct Lever
{
    const LeverWords& words;
    std::string from, to; // its texts at the start and now
    double effect;        // its share of the rate's change
};

std::string Sentence(const Lever& lever, bool main)
{
    const LeverWords& words = lever.words;
    if (lever.from == lever.to)
        return std::string(words.name) + " blieb bei " + lever.from + ".";
    const bool leverUp = (lever.effect > 0) == words.raisesRate;
    const char* what =
        main ? (leverUp ? words.mainUp : words.mainDown) : (leverUp ? words.up : words.down);
    return std::string(words.name) + (leverUp ? " stieg" : " fiel") + " von " + lever.from +
           " auf " + lever.to + ": " + what;
}

} // namespace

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

    if (!game.Running() && picks == 0) {
        verdict.Result = "Noch kein Spiel: gib deinen Namen ein und klicke auf „Neues Spiel“.";
    } else if (picks < 4) {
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

    const std::string all = CountText(Analysis::SetCount, sep);
    if (analysis.PlayableCount() == 0) {
        verdict.Best = "Mit dieser Liste lässt sich keine Auswahl von vier Maßnahmen zu Ende "
                       "spielen.";
    } else {
        verdict.Best = "Am besten wären " + SetNames(analysis.Best(), measures) + " mit " +
                       Percent(analysis.Best().Rate, sep) + ", am schlechtesten " +
                       SetNames(analysis.Worst(), measures) + " mit " +
                       Percent(analysis.Worst().Rate, sep) + ".";
    }
    const std::string beating = CountText(analysis.BeatingStart(), sep) + " der " + all +
                                " möglichen Auswahlen schlagen die " + start + " vom Start.";
    if (picks == 4 && game.Running())
        verdict.Place = "Dein Platz: " + CountText(analysis.PlaceOf(now.Rate), sep) + " von " +
                        all + ". " + beating;
    else
        verdict.Place = beating;

    if (picks > 0) {
        if (now.v == 0) {
            verdict.MainLever = "Am Ende ist das variable Kapital v = 0: ohne Arbeiter entsteht "
                                "kein Mehrwert, und m/v und c/v lassen sich nicht berechnen.";
            const auto measure4 = std::find_if(game.History().begin(), game.History().end(),
                                               [](const Pick& pick) { return pick.Measure == 4; });
            verdict.OtherLever =
                measure4 != game.History().end()
                    ? "Seit " + Quoted(measure4->Name) +
                          " bleiben m und v bei 0: Maschinen allein schaffen keinen Mehrwert."
                    : "Die Profitrate hängt dann nur noch an m und c.";
        } else {
            // The rate is (m/v) / (c/v + 1), so its logarithm splits exactly into the two
            // levers' parts. Where a logarithm is not defined (m <= 0), each lever's effect is the
            // rate it gives with the other lever held at its start value, minus the start rate.
            const double e0 = double(Game::Start.m) / Game::Start.v;
            const double q0 = double(Game::Start.c) / Game::Start.v;
            const double e1 = double(now.m) / now.v;
            const double q1 = double(now.c) / now.v;
            const bool logarithmic = e1 > 0 && q1 + 1 > 0;
            const double surplusEffect = logarithmic ? std::log(e1 / e0) : (e1 - e0) / (q0 + 1);
            const double compositionEffect =
                logarithmic ? -std::log((q1 + 1) / (q0 + 1)) : e0 / (q1 + 1) - e0 / (q0 + 1);
            const Lever surplus{SurplusLever,
                                SurplusValueRateText(Game::Start.m, Game::Start.v, sep),
                                SurplusValueRateText(now.m, now.v, sep), surplusEffect};
            const Lever composition{CompositionLever,
                                    OrganicCompositionText(Game::Start.c, Game::Start.v, sep),
                                    OrganicCompositionText(now.c, now.v, sep), compositionEffect};
            const bool surplusMoved = surplus.from != surplus.to;
            const bool compositionMoved = composition.from != composition.to;
            if (!surplusMoved && !compositionMoved) {
                verdict.MainLever = "Mehrwertrate m/v (" + surplus.from +
                                    ") und organische Zusammensetzung c/v (" + composition.from +
                                    ") blieben gleich, darum auch die Profitrate.";
                verdict.OtherLever =
                    "Nur wer einen der beiden Hebel bewegt, ändert die Profitrate.";
            } else {
                const bool surplusMain =
                    surplusMoved && (!compositionMoved ||
                                     std::fabs(surplus.effect) >= std::fabs(composition.effect));
                verdict.MainLever = Sentence(surplusMain ? surplus : composition, true);
                verdict.OtherLever = Sentence(surplusMain ? composition : surplus, false);
            }
        }
    }
    verdict.Question = "Zum Nachdenken: Wer bezahlt eine höhere Profitrate?";
    return verdict;
}
