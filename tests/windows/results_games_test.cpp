// "Alle Spiele" in the results window for a teacher: sorting, the room it takes, printing, and
// where a print to a file goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "results/class_tab.h"
#include "results/results_window.h"
#include "results/table_print.h"
#include "results_fixture.h"
#include "shell/dialogs.h"
#include "test_support.h"
#include "window_test_support.h"

namespace {

// 1 adds 2 to m, 2 adds 1 to m, 3 adds 10 to c, 5 adds 2 to v; 4 is the special measure.
std::string HandListBytes()
{
    // Each pair is a measure's number and what it adds to m, c and v. Every game starts at m 2, c
    // 8, v 2, so 20 %; with 1 and 2 that becomes 5 / 10 = 50 %. \xDF is the single Latin-1 byte of
    // ß.
    return ListBytes(WithAmounts(
        NamedLines("Ma\xDFnahme "),
        {{1, {"2", "0", "0"}}, {2, {"1", "0", "0"}}, {3, {"0", "10", "0"}}, {5, {"0", "0", "2"}}}));
}

} // namespace

// Window() hides the one of ResultsTest, which hands out the controls. qobject_cast gives null if
// Results() is no ResultsWindow, so the tests assert the result before they use it; Column() and
// ClickHeader() don't check it and may be called only once the window is there.
class AllGames : public ResultsTest
{
protected:
    std::string ListBytesOfTest() const override { return HandListBytes(); }
    // The window itself, not only its controls.
    ResultsWindow* Window() const { return qobject_cast<ResultsWindow*>(Game()->Results); }
    // Sorting a QTableWidget moves its items, so row 0 is the top row as shown and the list is the
    // order the player sees. Each cell needs an item, as item() gives null for a cell without one.
    QStringList Column(int column)
    {
        QStringList cells;
        for (int row = 0; row < Window()->GamesTable->rowCount(); ++row)
            cells << Window()->GamesTable->item(row, column)->text();
        return cells;
    }
    void ClickHeader(int column)
    {
        // The click goes to the viewport because that is the widget of the header that receives
        // the mouse. It aims at the middle of the section, since a press near its border would
        // start a resize instead of a sort; sectionViewportPosition already allows for sideways
        // scrolling.
        QHeaderView* header = Window()->GamesTable->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                   header->height() / 2));
    }
};

// Sorting is tested through real header clicks, and the names in column 0 show which game went
// where. The names are therefore all different.
TEST_F(AllGames, SortsByAnyColumnNumbersAsNumbers)
{
    // Rates 40 %, 10 %, 50 %, 9,09 % (2 / 22) and 0 % with m/v undefined (v = 0): as texts
    // "9,09" would come after "50,00".
    Play("Dora", {1, 6, 7, 8});
    // 3 raises c from 8 to 18, so this is 2 / (18 + 2) = 10 %, with m/v 2 / 2 = 100 %.
    Play("Ben", {3, 6, 7, 8});
    Play("Emil", {1, 2, 6, 7});
    // 3 and 5 give c 18 and v 4: the rate is 2 / 22 = 9,09 % and m/v 2 / 4 = 50 %, so Anna comes
    // before Ben in both columns.
    Play("Anna", {3, 5, 6, 7});
    Play("Cem", {4, 1, 2, 3});
    ResultsWindow* results = Window();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->GamesTable->rowCount() == 5; }));
    results->Tabs->setCurrentWidget(results->GamesTable);
    const QStringList played = {"Dora", "Ben", "Emil", "Anna", "Cem"};
    EXPECT_EQ(Column(0), played) << "at first in the order played";

    // The rate and m/v give the same order here: m/v is undefined for Cem, then 50, 100, 200 and
    // 250 %. The undefined value has to sort below every number.
    const struct
    {
        const char* what;
        int column;
        QStringList ascending; // the names in ascending order of the column
    } cases[] = {
        {"the rate as a number", 8, {"Cem", "Anna", "Ben", "Dora", "Emil"}},
        {"m/v with the game without v first", 9, {"Cem", "Anna", "Ben", "Dora", "Emil"}},
        {"the name as text", 0, {"Anna", "Ben", "Cem", "Dora", "Emil"}},
        {"the time in the order played", 11, played},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ClickHeader(row.column);
        // One click may leave either direction, depending on what the header showed before. A
        // second click on the same section turns it round, so the check below starts from
        // ascending order in any case.
        if (results->GamesTable->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder)
            ClickHeader(row.column);
        // Proves that the click hit the column meant; otherwise the orders compared below would
        // belong to another column.
        ASSERT_EQ(results->GamesTable->horizontalHeader()->sortIndicatorSection(), row.column);
        EXPECT_EQ(Column(0), row.ascending);
        ClickHeader(row.column);
        QStringList descending = row.ascending;
        // Turning the list round is right only while no two games are equal in the column. A game
        // added above needs a rate, an m/v and a name of its own.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(Column(0), descending);
    }

    // A game that ends while the table is sorted by the rate takes its place there.
    ClickHeader(8);
    // The other way round than in the loop: here the rate has to end up descending, with the
    // highest on top.
    if (results->GamesTable->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder)
        ClickHeader(8);
    // m is 2 + 2 + 1 = 5, c stays 8, v is 2 + 2 = 4, and 6 adds nothing. The rate lies between
    // Emil's 50 and Dora's 40, so the new row must appear second and not at the end.
    Play("Finn", {1, 2, 6, 5}); // 5 / 12 = 41,67 %
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->GamesTable->rowCount() == 6; }));
    EXPECT_EQ(Column(0), QStringList({"Emil", "Finn", "Dora", "Ben", "Anna", "Cem"}));
    EXPECT_EQ(Column(8), QStringList({"50,00", "41,67", "40,00", "10,00", "9,09", "0,00"}));
}

TEST_F(AllGames, TheWindowKeepsItsSizeAndTheColumnsFitOrScroll)
{
    // The shipped list and its longest names.
    program.reset();
    // The copy stands between the end of the old Program and the making of the new one, so that
    // the new one starts with this list. Without overwrite_existing, copy_file throws if the file
    // is already there.
    std::filesystem::copy_file(std::filesystem::path(SHIPPED_DATA_DIR) / "standardliste.txt",
                               folder.Path() / "standardliste.txt",
                               std::filesystem::copy_options::overwrite_existing);
    program = std::make_unique<Program>();
    ShowGameWindow();
    Play("Maximilian", {15, 18, 14, 17});
    Play("Anna-Sophie", {8, 12, 2, 15});
    ResultsWindow* results = Window();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(results));
    const QRect room = results->screen()->availableGeometry();
    // The checks of size and room below are meant for this screen, so on any other the test stops
    // here.
    ASSERT_EQ(room.size(), QSize(1280, 1024)) << "the tests' screen";
    const QRect gameTab = results->geometry();

    results->Tabs->setCurrentWidget(results->GamesTable);
    QTableWidget* table = results->GamesTable;
    // A fixed wait, because there is no event to wait for: the window is expected not to change,
    // and a late resize must get the time to show itself.
    QTest::qWait(50);
    EXPECT_EQ(results->size(), gameTab.size()) << "the window keeps its size";
    EXPECT_TRUE(room.contains(results->frameGeometry()));
    int columns = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        // Columns 1 to 4 hold the names of the measures, which may wrap, so they may be narrower
        // than their headers ask for. The others must show their header whole.
        if (column < 1 || column > 4) {
            EXPECT_GE(table->columnWidth(column),
                      table->horizontalHeader()->sectionSizeHint(column))
                << "column " << column << " cut";
        }
        // The sum is in pixels, and so must be the scroll bar's range it is compared with: columns
        // of 1000 in a viewport of 700 need a range of at least 300.
        columns += table->columnWidth(column);
    }
    // Every column can be reached: in sight, or by scrolling sideways.
    EXPECT_LE(columns, table->viewport()->width() + table->horizontalScrollBar()->maximum());
    // Every name can be read whole: on one line, or wrapped in a row of more lines.
    const QFontMetrics metrics = table->fontMetrics();
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 1; column <= 4; ++column) {
            const QString name = table->item(row, column)->text();
            // Only 8 pixels less than the column count as room for the text: in a column of 200, a
            // name of 195 is already too wide, as 195 > 192, and its row must be two lines high.
            if (metrics.horizontalAdvance(name) > table->columnWidth(column) - 8) {
                EXPECT_GE(table->rowHeight(row), 2 * metrics.lineSpacing()) << name.toStdString();
            }
        }

    results->Tabs->setCurrentIndex(0);
    EXPECT_EQ(results->size(), gameTab.size());
}

TEST_F(AllGames, PrintsTheTabShownAndOnlyWhatThereIs)
{
    // Before a game: nothing to print on either tab.
    QTest::keyClick(Game(), Qt::Key_E, Qt::ControlModifier);
    ResultsWindow* results = Window();
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(results->PrintButton->isEnabled());
    results->Tabs->setCurrentWidget(results->GamesTable);
    EXPECT_FALSE(results->PrintButton->isEnabled());
    results->Tabs->setCurrentIndex(0);

    // A game under way: this game can be printed, all games not yet.
    Play("Anna", {1});
    // One row for the start and one for the single measure picked; a finished game has five.
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->Table->rowCount() == 2; }));
    EXPECT_TRUE(results->PrintButton->isEnabled());
    results->Tabs->setCurrentWidget(results->GamesTable);
    EXPECT_FALSE(results->PrintButton->isEnabled());
    results->Tabs->setCurrentIndex(0);

    // These three clicks finish Anna's game with {1, 6, 7, 8}, which gives the 40,00 looked for
    // below. Tiles counts from 0, so measure 6 is Tiles[5].
    for (int n : {6, 7, 8})
        QTest::mouseClick(Game()->Tiles[std::size_t(n - 1)].Label, Qt::LeftButton);
    Play("Ben", {3, 6, 7, 8});
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->GamesTable->rowCount() == 2; }));
    EXPECT_TRUE(results->PrintHtml().contains("chart.png"));
    EXPECT_TRUE(results->PrintHtml().contains("Spiel von Ben"));

    results->Tabs->setCurrentWidget(results->GamesTable);
    ASSERT_TRUE(results->PrintButton->isEnabled());
    // Taken straight from the window, so that the contents can be checked cell by cell, which the
    // PDF file below would not allow.
    const PrintedTable printout = results->GamesPrintout();
    EXPECT_TRUE(printout.Charts.isEmpty()) << "the chart of one game";
    EXPECT_TRUE(printout.Title.contains("Alle Spiele"));
    for (const char* header : {"Name", "Maßnahme 4", "Profitrate in %", "m/v in %", "Zeit"})
        EXPECT_TRUE(printout.Headers.contains(QString::fromUtf8(header))) << header;
    ASSERT_EQ(printout.Rows.size(), 2);
    EXPECT_EQ(printout.Rows[0][0], "Anna") << "in the order shown";
    EXPECT_EQ(printout.Rows[1][0], "Ben");
    EXPECT_TRUE(printout.Rows[0].contains("40,00"));
    EXPECT_TRUE(printout.Rows[1].contains("10,00"));
    EXPECT_TRUE(printout.Numbers[8]) << "the rate aligned right";

    const auto pdf = folder.Path() / "alle.pdf";
    // The answer must be set before the click that opens the dialog. It plays the user's part: it
    // checks what the program has prepared, then turns the printer to a PDF file, so that
    // accepting prints to the test's folder and needs no real printer.
    Dialogs::SetNextDialogAnswer([&pdf](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        EXPECT_EQ(printer->docName(), "Auswertung: Alle Spiele");
        EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf.string()));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(results->PrintButton, Qt::LeftButton);
    // The whole list is compared, so a further dialog, such as an error message, would fail the
    // test too.
    EXPECT_EQ(Dialogs::Recorded(), QStringList({"dialog: Auswertung drucken"}));
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
}

TEST_F(AllGames, APrintToAFileGoesToTheFolderLastSavedToUnderAPortableName)
{
    // The name holds four characters a file name can't have on Windows; without them "A/B:C*?"
    // leaves "ABC".
    Play("A/B:C*?", {1, 2, 3, 5});
    ResultsWindow* results = Window();
    ASSERT_NE(results, nullptr);
    QString proposed;
    // Notes the file proposed and rejects the dialog, so nothing is printed. It is used for
    // several prints and writes to the same variable each time.
    const auto answer = [&proposed](QDialog& dialog) {
        // The file the dialog shows for "Print to File (PDF)".
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        // A text that is no path makes the comparison after the click fail visibly if the dialog
        // has no such field.
        proposed = field ? field->text() : QStringLiteral("no field");
        EXPECT_EQ(static_cast<QPrintDialog&>(dialog).printer()->outputFileName(), proposed);
        return int(QDialog::Rejected);
    };
    const QString here = QString::fromStdString(folder.Path().string());
    Dialogs::SetNextDialogAnswer(answer);
    QTest::mouseClick(results->PrintButton, Qt::LeftButton);
    EXPECT_EQ(proposed, here + "/Auswertung Spiel von ABC.pdf") << "the working folder at first";

    std::filesystem::create_directory(folder.Path() / "klasse 9b");
    const QString csv = here + "/klasse 9b/spiele.csv";
    Dialogs::SetNextDialogAnswer([&csv](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(csv);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(results->SaveButton, Qt::LeftButton);
    // The next proposal depends on this save, so without the file the rest would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(folder.Path() / "klasse 9b" / "spiele.csv"));
    Dialogs::SetNextDialogAnswer(answer);
    QTest::mouseClick(results->PrintButton, Qt::LeftButton);
    EXPECT_EQ(proposed, here + "/klasse 9b/Auswertung Spiel von ABC.pdf");

    // A PDF printed elsewhere makes that folder the one proposed next, for the CSV too.
    std::filesystem::create_directory(folder.Path() / "pdf");
    results->Tabs->setCurrentWidget(results->GamesTable);
    // The proposal must be read before the output file is set, as it is the old folder, "klasse
    // 9b", that should still be proposed here. Accepting the dialog with another path is what
    // moves the folder to "pdf".
    Dialogs::SetNextDialogAnswer([&proposed, &here](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        proposed = field ? field->text() : QString();
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(here + "/pdf/alle.pdf");
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(results->PrintButton, Qt::LeftButton);
    EXPECT_EQ(proposed, here + "/klasse 9b/Auswertung Alle Spiele.pdf");
    QString csvFolder;
    // Only looks at the folder the file dialog opens in and cancels, so no second CSV file is
    // written.
    Dialogs::SetNextDialogAnswer([&csvFolder](QDialog& dialog) {
        csvFolder = static_cast<QFileDialog&>(dialog).directory().absolutePath();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(results->SaveButton, Qt::LeftButton);
    EXPECT_EQ(csvFolder, here + "/pdf");
    // The tab "Klasse" prints to a file in the same folder.
    results->Tabs->setCurrentWidget(results->ClassPage);
    // Emptied so that the path of an earlier dialog can't be taken for the one of this print.
    proposed.clear();
    Dialogs::SetNextDialogAnswer(answer);
    results->ClassPage->PrintClick();
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), here + "/pdf") << proposed.toStdString();
}

TEST(PortableFileName, LeavesOutWhatWindowsAndFatRefuse)
{
    // The literal with control characters is split because a hex escape takes in all hex digits
    // that follow: "\x01b" would be one character, not \x01 and a b. In "Cem. . " dots and blanks
    // alternate, so the end must be trimmed until neither is left. "?*: ." loses everything and
    // gets the fallback name.
    const struct
    {
        const char* what;
        QString name;
        QString portable;
    } cases[] = {
        {"a colon and a blank become one blank", "Auswertung: Spiel von Cem",
         "Auswertung Spiel von Cem"},
        {"every refused character goes", "a<b>c:d\"e/f\\g|h?i*j", "abcdefghij"},
        {"control characters go, tabs become blanks",
         QString("a\x01"
                 "b\tc\x7F"
                 "d"),
         "ab cd"},
        {"no dot or blank at the end", "Spiel von Cem. . ", "Spiel von Cem"},
        {"letters of other languages stay", "Öğretmen Ärger café", "Öğretmen Ärger café"},
        {"nothing left gives a name still", "?*: .", "Auswertung"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PortableFileName(row.name), row.portable);
    }
}

TEST(PlaceBeside, CoversNothingWhereThereIsRoomElseLeavesThePartToKeepFree)
{
    // The 1280 × 1024 screen of the tests; the game window's size, its final rate and the
    // column of its buttons.
    const QRect keepFree(464, 8, 321, 505);
    // The game window is 796 wide. At 242 it leaves 242 on either side, too little, so the results
    // cover part of it but stop at 702, before the rate at 242 + 464 = 706. At 684 they fill the
    // room on its left. At -40 it ends at 756, which leaves 1280 - 756 = 524 on its right.
    const struct
    {
        const char* what;
        int otherX;
        QSize size;
        QRect geometry; // where the results window goes, and how wide it gets
    } cases[] = {
        {"centred: at the left edge, as wide as leaves the rate free",
         242,
         {760, 640},
         {0, 100, 702, 640}},
        {"at the right: beside it on the left, narrower", 684, {760, 640}, {0, 100, 684, 640}},
        {"room enough beside it on the right: there, as wide as the room",
         -40,
         {760, 640},
         {756, 100, 524, 640}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QWidget other;
        other.setGeometry(row.otherX, 100, 796, 540);
        ResultsWindow results;
        results.resize(row.size);
        results.PlaceBeside(&other, keepFree);
        // As high as asked for, unless its contents ask for more.
        const QRect wanted(
            row.geometry.topLeft(),
            QSize(row.geometry.width(),
                  std::max(row.geometry.height(), results.minimumSizeHint().height())));
        EXPECT_EQ(results.geometry(), wanted);
        EXPECT_TRUE(other.screen()->availableGeometry().contains(results.frameGeometry()));
        // keepFree is relative to the game window, while the frame of the results window is in
        // screen coordinates, so it has to be moved before the two are compared.
        const QRect free(other.mapToGlobal(keepFree.topLeft()), keepFree.size());
        EXPECT_FALSE(results.frameGeometry().intersects(free));
    }
}
