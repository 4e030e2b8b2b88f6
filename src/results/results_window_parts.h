// What the files of the results window share: the window's usual size and the columns of
// "Alle Spiele".
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// Named apart from the columns of the class tab's table.
namespace results_parts {

// The column of "Alle Spiele" with the time each game was played.
constexpr int TimeColumn = 11;
// The results window's size where the screen has room for it.
constexpr QSize DefaultSize(760, 640);

QStringList Headers(const auto& columns)
{
    QStringList headers;
    for (const char* column : columns)
        headers << QString::fromUtf8(column);
    return headers;
}

} // namespace results_parts
