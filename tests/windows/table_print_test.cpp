// The printout of "Alle Spiele" for a class of 30: landscape, every word and number whole, the
// header on every page, no row split, rendered to a PDF file.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "analysis/game_csv.h"
#include "print_check.h"
#include "results/table_print.h"
#include "test_support.h"

namespace {

// Long measure names as a teacher's list may have them.
const std::array<std::string, 6> LongNames = {
    "Vollautomatisierung",  "Arbeitstag verlängern um zwei Stunden",
    "Mehrschichtbetrieb",   "Löhne senken",
    "Überstunden bezahlen", "Fair produzieren"};

// Thirty students, three games each, the numbers as wide as they get.
PrintedTable AllGamesOfAClass()
{
    PrintedTable printout;
    printout.Title = QStringLiteral("Auswertung: Alle Spiele");
    for (const char* column : FinishedGameColumns) {
        printout.Headers << QString::fromUtf8(column);
        printout.Numbers << (printout.Headers.size() >= 6 && printout.Headers.size() <= 11);
    }
    for (int student = 0; student < 30; ++student)
        for (int game = 0; game < 3; ++game) {
            const int n = student * 3 + game;
            FinishedGame played{"Schülerin " + std::to_string(student + 1),
                                {LongNames[n % 6], LongNames[(n + 1) % 6], LongNames[(n + 2) % 6],
                                 LongNames[(n + 3) % 6]},
                                {10.0f + float(n % 7), 8.5f, 0.25f * float(n % 5), 99.99f, false},
                                "16.12.2026 07:01"};
            QStringList cells;
            for (const std::string& cell : FinishedGameCells(played, ','))
                cells << QString::fromStdString(cell);
            printout.Rows << cells;
        }
    return printout;
}

TEST(TablePrint, AllGamesOfAClassOfThirty)
{
    TemporaryWorkingDirectory folder;
    const PrintedTable printout = AllGamesOfAClass();
    // Twelve columns: across the page.
    EXPECT_EQ(PrintOrientation(printout), QPageLayout::Landscape);
    const PrintedLayout layout = PrintAndCheck(printout, folder.Path() / "Alle Spiele.pdf");
    EXPECT_EQ(layout.FontSize, 9) << "the usual size: twelve columns fit a landscape page";
    // A page holds a good part of the class, not a dozen rows.
    EXPECT_GE(layout.Pages, 2);
    EXPECT_LE(layout.Pages, 5);
    EXPECT_EQ(layout.FirstRowOfPage.size(), layout.Pages);
}

TEST(TablePrint, NarrowTablesStayUpright)
{
    PrintedTable printout;
    printout.Headers = {"Name", "Profitrate in %"};
    printout.Numbers = {false, true};
    printout.Rows = {{"Eva", "40,00"}};
    EXPECT_EQ(PrintOrientation(printout), QPageLayout::Portrait);
}

} // namespace
