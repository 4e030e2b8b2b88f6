// Prints a table for a class to a PDF file and checks what a reader of the paper would find
// broken: a word or number split, a row split across pages, a page without the header.
#pragma once

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "results/table_print.h"
#include "test_support.h"

// Pages of a PDF file as Qt writes it: one "/Type /Page" object each.
inline int PdfPages(const std::string& bytes)
{
    int pages = 0;
    const std::string mark = "/Type /Page";
    for (auto at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1))
        pages += bytes.compare(at, mark.size() + 1, mark + "s") != 0 ? 1 : 0;
    return pages;
}

// Prints printout to pdf on A4 in the orientation the program chooses; with
// PROFITRATE_PRINTS=<folder> set, a copy stays there to be looked at.
inline PrintedLayout PrintAndCheck(const PrintedTable& printout, const std::filesystem::path& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(PrintOrientation(printout));
    PrintedLayout layout;
    EXPECT_TRUE(PrintTable(printer, printout, &layout));
    if (const char* keep = std::getenv("PROFITRATE_PRINTS"))
        std::filesystem::copy_file(pdf, std::filesystem::path(keep) / pdf.filename(),
                                   std::filesystem::copy_options::overwrite_existing);

    EXPECT_EQ(PdfPages(ReadBytes(pdf)), layout.Pages);
    EXPECT_GE(layout.FontSize, 6);
    // Every row once, in order, each page of rows under the header.
    EXPECT_EQ(layout.RowLines.size(), printout.Rows.size());
    EXPECT_EQ(layout.FirstRowOfPage.value(0), 0);
    for (qsizetype page = 1; page < layout.FirstRowOfPage.size(); ++page)
        EXPECT_GT(layout.FirstRowOfPage[page], layout.FirstRowOfPage[page - 1]);
    // Each cell's lines are its text broken at blanks only, each line within its column, and a
    // number is one line.
    QFont font;
    font.setPointSizeF(layout.FontSize);
    const QFontMetricsF metrics(font, &printer);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold, &printer);
    for (qsizetype column = 0; column < printout.Headers.size(); ++column) {
        EXPECT_EQ(layout.HeaderLines[column].join(QLatin1Char(' ')),
                  printout.Headers[column].simplified());
        for (const QString& line : layout.HeaderLines[column])
            EXPECT_LT(boldMetrics.horizontalAdvance(line), layout.ColumnWidths[column])
                << line.toStdString();
    }
    for (qsizetype row = 0; row < layout.RowLines.size(); ++row)
        for (qsizetype column = 0; column < printout.Headers.size(); ++column) {
            const QStringList& lines = layout.RowLines[row][column];
            const QString text = printout.Rows[row].value(column);
            EXPECT_EQ(lines.join(QLatin1Char(' ')), text.simplified())
                << "row " << row << ", column " << column;
            if (printout.Numbers[column]) {
                EXPECT_EQ(lines.size(), 1) << text.toStdString();
            }
            for (const QString& line : lines)
                EXPECT_LT(metrics.horizontalAdvance(line), layout.ColumnWidths[column])
                    << line.toStdString();
        }
    return layout;
}
