#include "column_fit.h"
#include "results_window.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <optional>

#include "analysis/ratios.h"

#include "results/results_window_parts.h"

using namespace results_parts;

namespace {

// The columns of "Alle Spiele" that hold the measures' names, which wrap where room is short.
constexpr int FirstMeasureColumn = 1;
constexpr int LastMeasureColumn = 4;
// The narrowest a wrapped name column gets: "Maßnahme 1" and a short word.
constexpr int NarrowestNameColumn = 90;
// What a cell adds to its text's width: the margins on both sides.
constexpr int CellPadding = 12;

// What a cell of "Alle Spiele" sorts by: the number itself, not its text; the order of play for
// the time. A cell without a number ("–") sorts before every number.
constexpr int SortKeyRole = Qt::UserRole + 1;

// A cell of "Alle Spiele", sorted by its key where it has one, else by its text as the user's
// language orders it ("Ärger" before "Zeit").
class GameCell : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override
    {
        const QVariant mine = data(SortKeyRole);
        const QVariant theirs = other.data(SortKeyRole);
        if (mine.isValid() || theirs.isValid())
            return !mine.isValid() ? theirs.isValid()
                                   : theirs.isValid() && mine.toDouble() < theirs.toDouble();
        return QString::localeAwareCompare(text(), other.text()) < 0;
    }
};

} // namespace

void ResultsWindow::FillGames()
{
    // Games only come at the end: the rows shown stay, unless the separator changed. Columns
    // are fitted once after filling, not with every cell; the table sorts once, after the new
    // rows are complete.
    if (gamesSeparator_ != decimalSeparator_ || GamesTable->rowCount() > int(games_.size())) {
        GamesTable->setRowCount(0);
        gamesSeparator_ = decimalSeparator_;
    }
    const int first = GamesTable->rowCount();
    if (first < int(games_.size())) {
        GamesTable->setSortingEnabled(false);
        const QStringList headers = Headers(FinishedGameColumns);
        GamesTable->setRowCount(int(games_.size()));
        for (int row = first; row < int(games_.size()); ++row) {
            const FinishedGame& game = games_[std::size_t(row)];
            const GameValues& values = game.Final;
            const std::array<std::optional<float>, 6> numbers = {
                values.m,
                values.c,
                values.v,
                values.Rate,
                SurplusValueRate(values.m, values.v),
                OrganicComposition(values.c, values.v)};
            const auto cells = FinishedGameCells(game, decimalSeparator_);
            for (int column = 0; column < int(cells.size()); ++column) {
                const QString text = QString::fromUtf8(cells[std::size_t(column)]);
                const bool number = column >= 5 && column <= 10;
                auto* item = new GameCell(text);
                item->setData(Qt::AccessibleTextRole,
                              text.isEmpty() ? headers[column] + QStringLiteral(": leer")
                                             : headers[column] + ": " + text);
                item->setTextAlignment(Qt::AlignVCenter |
                                       (number ? Qt::AlignRight : Qt::AlignLeft));
                if (number && numbers[std::size_t(column - 5)])
                    item->setData(SortKeyRole, double(*numbers[std::size_t(column - 5)]));
                else if (column == TimeColumn)
                    item->setData(SortKeyRole, row);
                GamesTable->setItem(row, column, item);
            }
        }
        GamesTable->setSortingEnabled(true);
        fittedWidth_ = -1;
        FitGamesColumns();
    }
}

void ResultsWindow::FitGamesColumns()
{
    const int room = GamesTable->viewport()->width();
    if (fitting_ || room == fittedWidth_)
        return;
    fitting_ = true;
    fittedWidth_ = room;
    GamesTable->setWordWrap(false);
    const auto fitted = [this](bool narrow) {
        // Narrow, the long headers of numbers go over two lines and the time's date above its
        // hour, so the numbers leave more room to the names.
        const QStringList headers = Headers(FinishedGameColumns);
        for (int column = 0; column < GamesTable->columnCount(); ++column) {
            QString header = headers[column];
            if (narrow && column >= 5 && column <= 10)
                header.replace(QStringLiteral(" in "), QStringLiteral("\nin "));
            GamesTable->horizontalHeaderItem(column)->setText(header);
        }
        GamesTable->resizeColumnsToContents();
        if (narrow) {
            const QFontMetrics metrics = GamesTable->fontMetrics();
            int date = GamesTable->horizontalHeader()->sectionSizeHint(TimeColumn);
            for (int row = 0; row < GamesTable->rowCount(); ++row)
                if (const QTableWidgetItem* item = GamesTable->item(row, TimeColumn))
                    for (const QString& part : item->text().split(QLatin1Char(' ')))
                        date = std::max(date, metrics.horizontalAdvance(part) + CellPadding);
            GamesTable->setColumnWidth(TimeColumn, date);
        }
        int others = 0;
        int names = 0;
        for (int column = 0; column < GamesTable->columnCount(); ++column)
            (column >= FirstMeasureColumn && column <= LastMeasureColumn ? names : others) +=
                GamesTable->columnWidth(column);
        return std::pair{others, names};
    };
    std::pair<int, int> widths = fitted(false);
    if (widths.first + widths.second > room) {
        widths = fitted(true);
        const int others = widths.first;
        // The names wrap at blanks, so every column stays in sight without scrolling sideways:
        // each starts at its longest word, which would be cut, and they share what is left, up
        // to their full widths.
        GamesTable->setWordWrap(true);
        const QFontMetrics metrics = GamesTable->fontMetrics();
        constexpr int Names = LastMeasureColumn - FirstMeasureColumn + 1;
        std::array<int, Names> shares{};
        std::array<int, Names> full{};
        int left = room - others;
        for (int name = 0; name < Names; ++name) {
            const int column = FirstMeasureColumn + name;
            int word = NarrowestNameColumn;
            for (int row = 0; row < GamesTable->rowCount(); ++row)
                if (const QTableWidgetItem* item = GamesTable->item(row, column))
                    for (const QString& part : item->text().split(QLatin1Char(' ')))
                        word = std::max(word, metrics.horizontalAdvance(part) + CellPadding);
            full[std::size_t(name)] = GamesTable->columnWidth(column);
            shares[std::size_t(name)] = std::min(full[std::size_t(name)], word);
            left -= shares[std::size_t(name)];
        }
        ShareOut<int>(shares, full, left, 1, 0);
        for (int name = 0; name < Names; ++name)
            GamesTable->setColumnWidth(FirstMeasureColumn + name, shares[std::size_t(name)]);
    }
    GamesTable->resizeRowsToContents();
    fitting_ = false;
}

PrintedTable ResultsWindow::GamesPrintout() const
{
    // The games in the order the table shows them.
    PrintedTable printout;
    printout.Title = QStringLiteral("Auswertung: Alle Spiele");
    for (int column = 0; column < GamesTable->columnCount(); ++column) {
        printout.Headers << GamesTable->horizontalHeaderItem(column)->text().replace(
            QLatin1Char('\n'), QLatin1Char(' '));
        printout.Numbers << (column >= 5 && column <= 10);
    }
    for (int row = 0; row < GamesTable->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < GamesTable->columnCount(); ++column) {
            const QTableWidgetItem* item = GamesTable->item(row, column);
            cells << (item ? item->text() : QString());
        }
        printout.Rows << cells;
    }
    return printout;
}
