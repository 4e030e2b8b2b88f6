/*
 * Turns the result of a list check into German rich text and shows it in a reusable window.
 * ShowCheck runs the check on the given list, tries the same on the standard list for comparison,
 * and hands both to ListCheckReport, which escapes the measure names once and joins the parts on
 * stopping games, odd results, measures and rates. The small helpers at the top do the wording of
 * names, counts and rates. StoppingQuestion reuses them for a plain question before saving, which
 * needs a check that found at least one stopping game.
 */
#include "list_check_window.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "measures/list_file.h"
#include "shell/text_codec.h"

namespace {

// How many groups of stopping orders the report names; the rest it counts.
constexpr std::size_t ShownStops = 5;

QString Count(int n)
{
    // The locale is fixed to German so that counts match the German sentences on each system:
    // 12345 becomes "12.345".
    return QLocale(QLocale::German).toString(n);
}

QString Quoted(const QString& name)
{
    return QStringLiteral("\u201E%1\u201C").arg(name);
}

QString Name(const QStringList& names, int n)
{
    // Measures are numbered from 1, the list from 0. value() gives an empty string for a number
    // out of range, which leaves empty quotes instead of failing.
    return Quoted(names.value(n - 1));
}

// "„A“", "„A“ und „B“", "„A“, „B“ und „C“"; last joins the last two.
QString Joined(const QStringList& quoted, const QString& last)
{
    // Covers none and one: value(0) is an empty string for an empty list, so back() below is
    // reached only with two or more names.
    if (quoted.size() < 2)
        return quoted.value(0);
    return quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")) + last + quoted.back();
}

template <typename Measures>
QString Names(const QStringList& names, const Measures& measures,
              const QString& last = QStringLiteral(" und "))
{
    QStringList quoted;
    for (const int n : measures)
        quoted << Name(names, n);
    return Joined(quoted, last);
}

// The picks of an order as a reader follows them.
QString Order(const QStringList& names, const std::vector<int>& order)
{
    // One pick reads "„A“ als erste Maßnahme", two read "„A“ und danach „B“", three read "„A“, „B“
    // und danach „C“".
    if (order.size() == 1)
        return Name(names, order.front()) + QStringLiteral(" als erste Maßnahme");
    return Names(names, order, QStringLiteral(" und danach "));
}

// A rate as the results window writes it: two decimals, rounded half away from zero.
QString Percent(const Fraction& rate, char decimalSeparator)
{
    const long long hundredths = RoundedHundredths(rate);
    // Whole and rest are taken from the magnitude and the sign is written separately. With -5
    // hundredths the whole part is 0 and could not carry the minus; this way the text is "-0,05
    // %".
    const long long whole = (hundredths < 0 ? -hundredths : hundredths) / 100;
    const long long rest = (hundredths < 0 ? -hundredths : hundredths) % 100;
    return QStringLiteral("%1%2%3%4 %")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(QChar::fromLatin1(decimalSeparator))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

QString Paragraph(const QString& text)
{
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

QString Heading(const QString& text)
{
    return QStringLiteral("<h3>") + text + QStringLiteral("</h3>");
}

// Without stopping games the part ends after one sentence. Otherwise it gives the totals, then one
// example order for each of the first groups in check.Stops, so the order of that vector decides
// which ones are named.
QString StopsPart(const ListCheck& check, const QStringList& names)
{
    QString part = Heading(QStringLiteral("Spiele, die stehen bleiben"));
    if (check.StoppingGames == 0)
        return part + Paragraph(QStringLiteral("Kein Spiel bleibt stehen: Jede Auswahl lässt "
                                               "sich in jeder Reihenfolge zu Ende spielen."));
    part += Paragraph(
        QStringLiteral("<b>%1 von %2 Spielen bleiben stehen.</b> Bei ihnen wird c + v = 0, und "
                       "das Spiel kann die Profitrate nicht ausrechnen: Die Maßnahme zählt nicht, "
                       "und das Spiel lässt sich nicht zu Ende spielen. %3 Auswahlen bleiben in "
                       "jeder Reihenfolge stehen.")
            .arg(Count(check.StoppingGames), Count(ListCheck::GameCount),
                 Count(check.UnfinishableSets)));
    QString items;
    int rest = 0;
    for (std::size_t i = 0; i < check.Stops.size(); ++i) {
        const ListCheck::StoppingGroup& group = check.Stops[i];
        if (i >= ShownStops) {
            // Groups past the limit add their games to one closing sentence. With seven groups,
            // the games of the sixth and seventh are summed here.
            rest += group.Games;
            continue;
        }
        // The arguments go into one arg() call, which fills the places in a single pass. Chained
        // calls would take a "%2" inside a measure's name for a place to fill.
        items += QStringLiteral("<li>%1 (%2 Spiele mit %3)</li>")
                     .arg(Order(names, group.Example), Count(group.Games),
                          group.Measures.size() == 1 ? QStringLiteral("dieser Maßnahme")
                                                     : QStringLiteral("diesen Maßnahmen"));
    }
    part += QStringLiteral("<p>Zum Beispiel:</p><ul>") + items + QStringLiteral("</ul>");
    if (rest > 0)
        part += Paragraph(
            QStringLiteral("Dazu %1 weitere Spiele mit anderen Maßnahmen.").arg(Count(rest)));
    return part;
}

QString OddEndsPart(const ListCheck& check, const QStringList& names)
{
    QString part = Heading(QStringLiteral("Ergebnisse, die schwer zu erklären sind"));
    if (check.OddEndGames == 0)
        return part + Paragraph(QStringLiteral("Kein Spiel endet mit m \u2264 0, v \u2264 0 "
                                               "oder c + v \u2264 0."));
    // Measure 4 is fixed in this sentence. The exception it describes has to agree with what
    // CheckList leaves out of the OddEnd counts, so a change to one needs the other.
    return part +
           Paragraph(QStringLiteral("%1 Auswahlen (%2 Spiele) enden mit m \u2264 0, v \u2264 0 "
                                    "oder c + v \u2264 0, zum Beispiel %3. Eine solche "
                                    "Profitrate können Schülerinnen und Schüler kaum erklären. "
                                    "Nicht mitgezählt sind m = 0 und v = 0 nach %4: Das ist die "
                                    "Regel dieser Maßnahme.")
                         .arg(Count(check.OddEndSets), Count(check.OddEndGames),
                              Names(names, check.OddEndExample), Name(names, 4)));
}

// Up to three findings, each with its own paragraph. The closing sentence that nothing stands out
// appears only if all three lists are empty.
QString MeasuresPart(const ListCheck& check, const QStringList& names)
{
    QString part = Heading(QStringLiteral("Maßnahmen"));
    if (!check.Unusable.empty())
        part += Paragraph(QStringLiteral("<b>Nicht geprüft:</b> %1. Ein Betrag ist keine Zahl, "
                                         "die das Spiel lesen kann, hat mehr als sechs Stellen "
                                         "nach dem Komma oder ist größer als 1.000.000.000. "
                                         "Auswahlen mit %2 fehlen in dieser Prüfung.")
                              .arg(Names(names, check.Unusable),
                                   check.Unusable.size() == 1 ? QStringLiteral("dieser Maßnahme")
                                                              : QStringLiteral("ihnen")));
    if (!check.Invisible.empty())
        part += Paragraph(QStringLiteral("<b>Ohne sichtbare Wirkung auf die Profitrate</b> "
                                         "(in jedem Spiel weniger als 0,01 Prozentpunkte): %1.")
                              .arg(Names(names, check.Invisible)));
    if (!check.Identical.empty()) {
        QStringList groups;
        // Each group is already joined with commas and "und", so a semicolon keeps the groups
        // apart: "„A“ und „B“; „C“ und „D“".
        for (const std::vector<int>& group : check.Identical)
            groups << Names(names, group);
        part += Paragraph(QStringLiteral("<b>Dieselben Beträge</b> haben %1.")
                              .arg(groups.join(QStringLiteral("; "))));
    }
    if (check.Unusable.empty() && check.Invisible.empty() && check.Identical.empty())
        part += Paragraph(QStringLiteral("Jede Maßnahme verändert die Profitrate sichtbar, und "
                                         "keine zwei haben dieselben Beträge."));
    return part;
}

QString RatesPart(const ListCheck& check, const QStringList& names, char decimalSeparator,
                  const ListCheck* shipped, bool shippedAmounts)
{
    QString part = Heading(QStringLiteral("Beste und schlechteste Auswahl"));
    // Best, Worst and their rates are read only if at least one set could be rated. The comparison
    // below is added in either case.
    if (check.RatedSets == 0) {
        part += Paragraph(QStringLiteral("Keine Auswahl lässt sich zu Ende spielen."));
    } else {
        part += Paragraph(
            QStringLiteral("Beste Auswahl: %1 mit <b>%2</b>.<br>"
                           "Schlechteste Auswahl: %3 mit <b>%4</b>.<br>"
                           "%5 von %6 Auswahlen enden über den 20 % vom Start.")
                .arg(Names(names, check.Best), Percent(check.BestRate, decimalSeparator),
                     Names(names, check.Worst), Percent(check.WorstRate, decimalSeparator),
                     Count(check.BeatingStart), Count(ListCheck::SetCount)));
    }
    // Has to come before the test of shipped: ShowCheck passes no second check when the amounts
    // are equal, and the next branch would then report the standard list as missing.
    if (shippedAmounts)
        return part + Paragraph(QStringLiteral("Die Beträge sind dieselben wie in der "
                                               "Standardliste."));
    // A standard list without a rated set has no best or worst rate to quote, so it is treated
    // like a missing one.
    if (!shipped || shipped->RatedSets == 0)
        return part + Paragraph(QStringLiteral("Die Standardliste ist nicht zu finden, darum "
                                               "fehlt der Vergleich mit ihr."));
    return part + Paragraph(QStringLiteral("Zum Vergleich die Standardliste: beste Auswahl %1, "
                                           "schlechteste %2, %3 Auswahlen über 20 %, %4 Spiele "
                                           "bleiben stehen.")
                                .arg(Percent(shipped->BestRate, decimalSeparator),
                                     Percent(shipped->WorstRate, decimalSeparator),
                                     Count(shipped->BeatingStart), Count(shipped->StoppingGames)));
}

// Whether the two lists hold the same amounts for every measure.
bool SameAmounts(const MeasureList& a, const MeasureList& b, char decimalSeparator)
{
    for (int n = 1; n <= MeasureCount; ++n) {
        const auto x = ReadExactAmounts(a, n, decimalSeparator);
        // A measure that cannot be read in either list makes the lists differ, even if both hold
        // the same text there.
        if (!x || x != ReadExactAmounts(b, n, decimalSeparator))
            return false;
    }
    return true;
}

} // namespace

QStringList MeasureNames(const MeasureList& measures)
{
    QStringList names;
    for (int n = 1; n <= MeasureCount; ++n) {
        // The line number is checked against the list's length first, so a list that ends early
        // gives an empty name and not a read past its end.
        const QString name =
            NameLine(n) < measures.Count() ? FromCp1252(measures.Line(NameLine(n))) : QString();
        // A name made only of blanks gets the number as well. Trimming serves the test alone; a
        // real name keeps its blanks.
        names << (name.trimmed().isEmpty() ? QStringLiteral("Maßnahme %1").arg(n) : name);
    }
    return names;
}

// Expects names as plain text. Names escaped by the caller would be escaped twice, and "&" would
// show as "&amp;". The parts below put the names into markup as they get them, so they must be
// given the escaped list.
QString ListCheckReport(const ListCheck& check, const QStringList& plainNames,
                        char decimalSeparator, const ListCheck* shipped, bool shippedAmounts)
{
    // A name is text, not markup: "<b>" in a name is shown as written.
    QStringList names;
    for (const QString& name : plainNames)
        names << name.toHtmlEscaped();
    return Paragraph(QStringLiteral("Geprüft wurden alle %1 Auswahlen von vier Maßnahmen in "
                                    "allen 24 Reihenfolgen: %2 Spiele.")
                         .arg(Count(ListCheck::SetCount), Count(ListCheck::GameCount))) +
           StopsPart(check, names) + OddEndsPart(check, names) + MeasuresPart(check, names) +
           RatesPart(check, names, decimalSeparator, shipped, shippedAmounts);
}

// The names go in unescaped here, unlike in the report, because this text carries no markup.
QString StoppingQuestion(const ListCheck& check, const QStringList& names)
{
    // front() needs a group to be present; on an empty Stops it is undefined behaviour.
    const QString order = Order(names, check.Stops.front().Example);
    return QStringLiteral("Mit dieser Liste bleiben %1 von %2 Spielen stehen, zum Beispiel nach "
                          "%3: Dann wird c + v = 0, das Spiel kann die Profitrate nicht "
                          "ausrechnen und lässt sich nicht zu Ende spielen.\n"
                          "\u201EListe prüfen\u201C zeigt alle Fälle. Möchtest du die Liste "
                          "trotzdem speichern?")
        .arg(Count(check.StoppingGames), Count(ListCheck::GameCount), order);
}

// The Qt::Window flag gives the widget a frame of its own although it has a parent. Delete on
// close is not set here, so closing only hides it and a later ShowCheck fills and shows the same
// window again.
ListCheckWindow::ListCheckWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ListCheckWindow"));
    setWindowTitle(QStringLiteral("Prüfung der Liste"));
    resize(700, 640);

    Report = new QTextBrowser(this);
    Report->setObjectName(QStringLiteral("CheckReport"));
    // Keeps a click on a link from replacing the report with the link's target.
    Report->setOpenLinks(false);
    Report->setAccessibleName(QStringLiteral("Prüfung der Liste"));
    CloseButton = new QPushButton(QStringLiteral("Schließen"), this);
    CloseButton->setObjectName(QStringLiteral("CheckCloseButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    // The stretch gives the report the additional height when the window grows; the button row
    // keeps its own.
    layout->addWidget(Report, 1);
    layout->addLayout(buttons);

    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    // A shortcut works for the whole window by default, so Escape closes it while the text browser
    // has the focus too.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void ListCheckWindow::ShowCheck(const MeasureList& measures, const QStringList& names,
                                char decimalSeparator)
{
    // Stands outside the try block: a failure to check the list itself reaches the caller, while a
    // failure with the standard list only costs the comparison.
    const ListCheck check = CheckList(measures, decimalSeparator);
    // The standard list as the game would read it; where it cannot be read there is no
    // comparison.
    std::optional<ListCheck> shipped;
    bool sameAmounts = false;
    // Covers reading, comparing and checking. If one of them throws, shipped stays empty and the
    // report says that there is no comparison.
    try {
        const MeasureList standard = ReadListFile(StandardListFile);
        sameAmounts = SameAmounts(measures, standard, decimalSeparator);
        // Equal amounts need no second check, as the report then says just that they are equal.
        if (!sameAmounts)
            shipped = CheckList(standard, decimalSeparator);
    } catch (const std::exception&) {
    }
    Report->setHtml(ListCheckReport(check, names, decimalSeparator, shipped ? &*shipped : nullptr,
                                    sameAmounts));
    // Later showings leave the window where the user moved it. Without a parent nothing is placed
    // and the flag stays unset.
    if (!placed_ && parentWidget()) {
        placed_ = true;
        // Over the middle of the window it was opened from, wholly on that window's screen.
        QRect place = rect();
        place.moveCenter(parentWidget()->geometry().center());
        if (const QScreen* screen = parentWidget()->screen()) {
            const QRect free = screen->availableGeometry();
            // Right and bottom are limited first, left and top last, so the top-left corner wins
            // if the window does not fit. On a free area from 0 to 599, a width of 700 is first
            // moved to left -100 and then back to 0.
            place.moveRight(std::min(place.right(), free.right()));
            place.moveBottom(std::min(place.bottom(), free.bottom() - 32)); // the title bar
            place.moveLeft(std::max(place.left(), free.left()));
            place.moveTop(std::max(place.top(), free.top()));
        }
        move(place.topLeft());
    }
    show();
    // show() changes nothing for a window that is already open behind others, so it is also raised
    // and given the focus.
    raise();
    activateWindow();
}
