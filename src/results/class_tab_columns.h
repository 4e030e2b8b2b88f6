// The columns of the class tab's table and the texts its files share.
#pragma once

#include <QDate>
#include <QFontMetrics>
#include <QString>
#include <string>

#include "classroom/class_summary.h"

// Named apart from the columns of the results window's own tables.
namespace class_table {

enum Column
{
    NameColumn,
    FirstMeasureColumn,
    MColumn = FirstMeasureColumn + 4,
    CColumn,
    VColumn,
    RateColumn,
    TimeColumn,
    ListColumnIndex,
    ColumnTotal
};
static_assert(ColumnTotal == 11, "ClassGamesModel keeps a shown header for each column");

inline QString Text(const std::string& utf8)
{
    return QString::fromUtf8(utf8);
}

// The narrowest a column of text gets: a few letters.
inline int LeastColumnWidth(const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(QStringLiteral("Ma…")) +
           2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 4;
}

// The time of a game of today without the date ("08:11"), of another day with it.
inline QString ShownTime(const ClassGame& game)
{
    const QString time = Text(game.Time);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy "));
    return time.startsWith(today) ? time.mid(today.size()) : time;
}

} // namespace class_table
