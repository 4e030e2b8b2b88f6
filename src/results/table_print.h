// A table printed for a class: columns fitted to the page so that no word or number is broken,
// the header on every page, no row split across pages, charts on a page of their own.
#pragma once

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

struct PrintedTable
{
    QString Title;
    QStringList Paragraphs; // under the title, before the table
    QStringList Headers;
    QList<bool> Numbers; // per column: right-aligned, never wrapped
    QList<QStringList> Rows;
    QList<bool> Grey;       // per row: printed grey and italic (played with another list)
    QString Footer;         // after the table
    QList<QImage> Charts;   // two to a page after the table
    QStringList ChartNotes; // under each chart, as its legend
};

// Where each cell went: its lines, each within its column.
struct PrintedLayout
{
    QList<qreal> ColumnWidths;          // device pixels
    QList<QList<QStringList>> RowLines; // per row, per column, the lines of the cell
    QList<QStringList> HeaderLines;     // per column
    QList<int> FirstRowOfPage;          // the first row of each page with rows
    int Pages = 0;
    qreal FontSize = 0; // points
};

// Landscape where the table at the usual size is wider than a portrait page.
QPageLayout::Orientation PrintOrientation(const PrintedTable& table);

// Prints table on device, which is set to the orientation of PrintOrientation before; false
// where the device cannot be painted on.
bool PrintTable(QPagedPaintDevice& device, const PrintedTable& table,
                PrintedLayout* layout = nullptr);
