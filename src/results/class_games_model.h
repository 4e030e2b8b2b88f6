// The games of the tab "Klasse" as its table shows them, and the bins of its chart of rates.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <span>
#include <vector>

#include "classroom/class_summary.h"

// The games of the table: those with this run's list first, then those with another list,
// marked. One row per game; the cells are made when the view asks for them, from the games the
// tab holds.
class ClassGamesModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows games, then otherList marked; both stay owned by the caller until the next call.
    void SetGames(std::span<const ClassGame> games, std::span<const ClassGame> otherList);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static const QStringList& Headers();
    // What a click on a column's header sorts by: numbers as numbers, times in their order,
    // names without regard to case.
    static constexpr int SortRole = Qt::UserRole + 1;
    // True for a game played with another list, which stays below the others in either order.
    static constexpr int OtherListRole = Qt::UserRole + 2;
    // Whether the column holds numbers, which are shown in full, never cut.
    static bool IsNumberColumn(int column);
    const ClassGame& Game(int row) const;
    // The header shown over a column, where it is not the usual one (empty: the usual one),
    // which is then its tooltip.
    void SetShownHeader(int section, const QString& text);
    std::size_t OtherListFrom() const { return games_.size(); }

private:
    std::span<const ClassGame> games_;
    std::span<const ClassGame> otherList_;
    std::array<QString, 11> shownHeaders_;
};

// One bar of the chart of final rates: the games whose rate lies in [From, From + Width).
struct RateBin
{
    double From = 0;
    double Width = 0;
    int Games = 0;
};
// At most 12 bins of a width of 1, 2 or 5 times a power of ten, covering every rate.
std::vector<RateBin> RateBins(const std::vector<ClassGame>& games);
