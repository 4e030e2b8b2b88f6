/*
 * Tallies over a class's games how often the effect of each measure was guessed and how often
 * rightly, then turns the tallies into German lines of text. Entries are seeded from the list so
 * that its order leads, filled from the games, and dropped where no guess fell on them. The
 * ranking sorts a copy, so the line for each measure keeps that order while the closing sentence
 * goes by the share of wrong guesses.
 */
#include "class_predictions.h"

#include <algorithm>

#include "measures/cp1252.h"

namespace {

std::string Quoted(const std::string& utf8)
{
    return "„" + utf8 + "“";
}

} // namespace

ClassPredictions SummarizePredictions(const std::vector<ClassGame>& games, const MeasureList& list)
{
    ClassPredictions summary;
    // A list too short for all names contributes only those it has.
    for (int n = 1; n <= MeasureCount && NameLine(n) < list.Count(); ++n)
        summary.Measures.push_back({Cp1252ToUtf8(list.Line(NameLine(n)))});
    for (const ClassGame& game : games)
        for (std::size_t i = 0; i < 4; ++i) {
            // A pick without a guess or without a known effect changes neither count.
            if (!game.Predictions[i] || !game.Effects[i])
                continue;
            // A name standing twice in the list is counted under its first entry; the second stays
            // at zero and is erased below.
            auto found = std::find_if(
                summary.Measures.begin(), summary.Measures.end(),
                [&](const MeasureGuesses& measure) { return measure.Name == game.Measures[i]; });
            if (found == summary.Measures.end()) {
                summary.Measures.push_back({game.Measures[i]});
                // push_back may move the elements and invalidate found, so the iterator is taken
                // anew.
                found = summary.Measures.end() - 1;
            }
            ++found->Guessed;
            found->Right += *game.Predictions[i] == *game.Effects[i];
        }
    std::erase_if(summary.Measures,
                  [](const MeasureGuesses& measure) { return measure.Guessed == 0; });

    for (const MeasureGuesses& measure : summary.Measures)
        if (measure.Right < measure.Guessed)
            summary.MostMisjudged.push_back(measure);
    // Wrong shares compared as fractions, exactly: a/b > c/d where a d > c b.
    std::stable_sort(summary.MostMisjudged.begin(), summary.MostMisjudged.end(),
                     [](const MeasureGuesses& a, const MeasureGuesses& b) {
                         const long long wrongA = a.Guessed - a.Right, wrongB = b.Guessed - b.Right;
                         // 1 wrong of 2 against 2 wrong of 5 compares 1 * 5 with 2 * 2, and 5 > 4
                         // puts the first ahead. This needs positive divisors, which the erasing
                         // of unguessed measures ensures.
                         if (wrongA * b.Guessed != wrongB * a.Guessed)
                             return wrongA * b.Guessed > wrongB * a.Guessed;
                         // 2 of 4 and 1 of 2 are equal shares, so the 2 wrong guesses go first;
                         // full ties keep their earlier order through the stable sort.
                         return wrongA > wrongB;
                     });
    if (summary.MostMisjudged.size() > MostMisjudgedCount)
        summary.MostMisjudged.resize(MostMisjudgedCount);

    for (const MeasureGuesses& measure : summary.Measures)
        summary.Lines.push_back(Quoted(measure.Name) + ": " + std::to_string(measure.Right) +
                                " von " + std::to_string(measure.Guessed) +
                                (measure.Guessed == 1 ? " Schätzung" : " Schätzungen") +
                                " richtig");
    if (!summary.MostMisjudged.empty()) {
        std::string line = "Am häufigsten falsch geschätzt: ";
        for (std::size_t i = 0; i < summary.MostMisjudged.size(); ++i) {
            const MeasureGuesses& measure = summary.MostMisjudged[i];
            line += (i == 0                                  ? ""
                     : i + 1 == summary.MostMisjudged.size() ? " und "
                                                             : ", ") +
                    Quoted(measure.Name) + " (" + std::to_string(measure.Guessed - measure.Right) +
                    " von " + std::to_string(measure.Guessed) + " falsch)";
        }
        summary.Lines.push_back(line + ". Darüber lohnt sich ein Gespräch.");
    } else if (!summary.Measures.empty()) {
        // Reached only with guesses and none of them wrong; without guesses Lines stays empty.
        summary.Lines.push_back("Alle Schätzungen der Klasse waren richtig.");
    }
    return summary;
}
