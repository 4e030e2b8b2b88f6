/*
 * Presents played games as the rows of a Qt table and sorts their rates into the bins of a
 * histogram. SetGames points the model at two runs of games, which the row numbers join into one:
 * first the games of the list in use, then those of another list. The data method finds a row's
 * game through Game and derives display, tooltip, colour and sort value from it, so a view and
 * whatever sorts it read the same record. Column titles come from Headers, which SetShownHeader
 * can cover with other text for display. RateBins stands apart from the model and works on a
 * vector alone.
 */
#include "class_games_model.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <cmath>

#include "results/class_tab_columns.h"

using namespace class_table;

namespace {

// A number of the file, with either separator.
double NumberOf(const std::string& text)
{
    // Text that is no number gives 0 and sorts there.
    return QString::fromStdString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// "16.12.2026 07:01" as "202612160701", which sorts in the order of time.
QString TimeKey(const std::string& time)
{
    // The parts are taken by fixed position, so the order holds only for times with two-digit
    // days, months, hours and minutes; an empty time gives an empty key.
    const QString text = QString::fromStdString(time);
    return text.mid(6, 4) + text.mid(3, 2) + text.mid(0, 2) + text.mid(11, 2) + text.mid(14, 2);
}

// "Standardliste" or "eigene Liste", as the list column shows it and the CSV writes it; a game of
// another list is set apart by its grey and its tooltip, a game whose numbers its list does not
// give is marked "nicht prüfbar" as well.
QString ListText(const ClassGame& game)
{
    if (game.Mismatch)
        return QStringLiteral("nicht prüfbar: ") + Text(game.ListKind);
    return Text(game.ListKind);
}

} // namespace

// Only the spans are kept, not the games: the caller's storage must stay alive and in place until
// the next call. The reset around the change makes views drop their indexes and ask for the row
// count anew.
void ClassGamesModel::SetGames(std::span<const ClassGame> games,
                               std::span<const ClassGame> otherList)
{
    beginResetModel();
    games_ = games;
    otherList_ = otherList;
    endResetModel();
}

const ClassGame& ClassGamesModel::Game(int row) const
{
    // With 3 games and 2 of the other list, row 3 is otherList_[0]. Nothing checks the upper end
    // here, so row must be below rowCount.
    const auto index = std::size_t(row);
    return index < games_.size() ? games_[index] : otherList_[index - games_.size()];
}

int ClassGamesModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(games_.size() + otherList_.size());
}

int ClassGamesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnTotal;
}

const QStringList& ClassGamesModel::Headers()
{
    // Both data and headerData index this list by column number, so its order must match the
    // column constants.
    static const QStringList headers = {QStringLiteral("Name"),
                                        QStringLiteral("Maßnahme 1"),
                                        QStringLiteral("Maßnahme 2"),
                                        QStringLiteral("Maßnahme 3"),
                                        QStringLiteral("Maßnahme 4"),
                                        QStringLiteral("m"),
                                        QStringLiteral("c"),
                                        QStringLiteral("v"),
                                        QStringLiteral("Profitrate in %"),
                                        QStringLiteral("Zeit"),
                                        QStringLiteral("Liste")};
    return headers;
}

QVariant ClassGamesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ClassGame& game = Game(index.row());
    const bool other = std::size_t(index.row()) >= OtherListFrom();
    const int column = index.column();
    // Built only when a role calls for it; display, accessible text, tooltip and sorting share it
    // and so cannot drift apart.
    const auto text = [&]() -> QString {
        switch (column) {
        case NameColumn:
            return Text(game.Player.empty() ? game.Name : game.Player);
        case MColumn:
            return Text(game.m);
        case CColumn:
            return Text(game.c);
        case VColumn:
            return Text(game.v);
        case RateColumn:
            return Text(game.Rate);
        case TimeColumn:
            return ShownTime(game);
        case ListColumnIndex:
            return ListText(game);
        default:
            // Whatever has no case above is taken for a measure, so a new column needs its own
            // case or it would index Measures wrongly.
            return Text(game.Measures[std::size_t(column - FirstMeasureColumn)]);
        }
    };
    switch (role) {
    case Qt::DisplayRole:
        return text();
    case Qt::AccessibleTextRole:
        return Headers()[column] + QStringLiteral(": ") + text();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter |
                   (column >= MColumn && column <= RateColumn ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
        if (other)
            return QColor(0x70, 0x70, 0x70);
        // An empty value leaves the view its own colour.
        return {};
    case Qt::FontRole:
        if (other) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole: {
        // The whole text, which the column may show cut, and what sets the row apart.
        QStringList tip;
        if (!IsNumberColumn(column) && column != TimeColumn)
            tip << text();
        // The cell shows ShownTime, the tooltip the time as the game holds it.
        if (column == TimeColumn)
            tip << Text(game.Time);
        if (column == ListColumnIndex)
            tip << QStringLiteral("Fingerabdruck der Liste: %1").arg(Text(game.ListFingerprint));
        // A mismatch is named first and alone, even for a game of the other list.
        if (game.Mismatch)
            tip << QStringLiteral("Die Werte passen nicht zu den vier Maßnahmen dieser Liste: "
                                  "Das Spiel lässt sich nicht prüfen und zählt nicht für die "
                                  "Klasse");
        else if (other)
            tip << QStringLiteral("Mit einer anderen Maßnahmenliste gespielt: nicht mit den "
                                  "übrigen Spielen vergleichbar");
        return tip.isEmpty() ? QVariant() : QVariant(tip.join(QLatin1Char('\n')));
    }
    // Numbers go out as doubles, since as text "10" would come before "9"; names are lowered so
    // that case does not split them.
    case SortRole:
        switch (column) {
        case MColumn:
        case CColumn:
        case VColumn:
            return NumberOf(column == MColumn ? game.m : column == CColumn ? game.c : game.v);
        case RateColumn:
            return game.RateValue;
        case TimeColumn:
            return TimeKey(game.Time);
        default:
            return text().toLower();
        }
    case OtherListRole:
        return other;
    default:
        return {};
    }
}

bool ClassGamesModel::IsNumberColumn(int column)
{
    return column >= MColumn && column <= RateColumn;
}

QVariant ClassGamesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The rate's header over two lines, so that its column is no wider than its numbers need.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == RateColumn)
        return QStringLiteral("Profitrate\nin %");
    // An empty entry means that no other text was set, and the full title shows.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnTotal)
        return shownHeaders_[std::size_t(section)].isEmpty() ? Headers()[section]
                                                             : shownHeaders_[std::size_t(section)];
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 0 &&
        section < ColumnTotal && !shownHeaders_[std::size_t(section)].isEmpty())
        return Headers()[section];
    // A first click sorts the highest numbers and the latest times first, names from A.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(IsNumberColumn(section) || section == TimeColumn ? Qt::DescendingOrder
                                                                    : Qt::AscendingOrder);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// An empty text brings the full title back. The section must be a valid column. For the rate
// column the text shown stays fixed, and a text set here only adds the tooltip.
void ClassGamesModel::SetShownHeader(int section, const QString& text)
{
    QString& shown = shownHeaders_[std::size_t(section)];
    if (shown == text)
        return;
    shown = text;
    emit headerDataChanged(Qt::Horizontal, section, section);
}

// Takes the smallest width of the series 1, 2, 5, 10, 20, 50 and so on that covers all rates with
// at most 12 bins. Rates from 3 to 47 would need 45 bins at width 1 and 23 at width 2, but 10 at
// width 5, so the bins start at 0, 5 and on to 45.
std::vector<RateBin> RateBins(const std::vector<ClassGame>& games)
{
    if (games.empty())
        return {};
    const auto [low, high] =
        std::minmax_element(games.begin(), games.end(), [](const ClassGame& a, const ClassGame& b) {
            return a.RateValue < b.RateValue;
        });
    const double min = low->RateValue;
    const double max = high->RateValue;
    double width = 1;
    for (double scale = 1;; scale *= 10) {
        const double candidates[] = {scale, 2 * scale, 5 * scale};
        const auto fits = [&](double w) {
            // Counts the bins on the grid of multiples of w, not the plain range divided by w,
            // because a range that straddles a multiple touches one bin more.
            return std::floor(max / w) - std::floor(min / w) + 1 <= 12;
        };
        const auto found = std::find_if(std::begin(candidates), std::end(candidates), fits);
        if (found != std::end(candidates) || !std::isfinite(scale)) {
            width = found != std::end(candidates) ? *found : scale;
            break;
        }
    }
    // The lowest bin as a multiple of the width. Rounding down rather than towards zero keeps
    // negative rates right: -3 at width 5 gives -1, a bin from -5 to 0.
    const double first = std::floor(min / width);
    // Bins without games stay in the result with a count of 0, so the starts run on without gaps.
    std::vector<RateBin> bins(std::size_t(std::floor(max / width) - first + 1));
    for (std::size_t i = 0; i < bins.size(); ++i)
        bins[i] = {(first + double(i)) * width, width, 0};
    for (const ClassGame& game : games) {
        // A rate on a boundary belongs to the bin that starts there: at width 5 with first 0, both
        // 10 and 12 fall into bin 2. The cap below keeps the index inside the vector.
        const auto bin = std::size_t(std::floor(game.RateValue / width) - first);
        ++bins[std::min(bin, bins.size() - 1)].Games;
    }
    return bins;
}
