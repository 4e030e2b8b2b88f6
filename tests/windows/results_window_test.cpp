// The results window "Auswertung", reached from the game window as a player does.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "measures/list_file.h"
#include "results/results_window.h"
#include "results_controls.h"
#include "results_fixture.h"
#include "shell/dialogs.h"
#include "shell/results_view.h"
#include "start/tform3.h"
#include "test_support.h"
#include "window_fixture.h"
#include "window_test_support.h"

namespace {

// 1 adds 2 to m, 2 adds 1 to m, 3 adds 10 to c, 5 adds 2 to v; 4 is the special measure; the
// others add nothing. The best set is {1, 2, 6, 7} at 50 %, 91 sets beat 40 %.
std::string HandListBytes()
{
    // The three strings for a measure are its changes to m, c and v, in that order. Measures
    // without an entry keep what NamedLines gives them. \xDF is "ß" in Windows-1252.
    return ListBytes(WithAmounts(
        NamedLines("Ma\xDFnahme "),
        {{1, {"2", "0", "0"}}, {2, {"1", "0", "0"}}, {3, {"0", "10", "0"}}, {5, {"0", "0", "2"}}}));
}

QString AccessibleCell(QTableWidget* table, int row, int column)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(table);
    QAccessibleInterface* cell = interface->tableInterface()->cellAt(row, column);
    // A cell without an accessible interface gives an empty string, so the comparison in the test
    // fails and no null pointer is followed.
    return cell ? cell->text(QAccessible::Name) : QString();
}

} // namespace

class Results : public ResultsTest
{
protected:
    // ResultsTest takes the content of its list from this override, so the figures expected below
    // can be worked out by hand from HandListBytes.
    std::string ListBytesOfTest() const override { return HandListBytes(); }
    QStringList Row(int row) const
    {
        // The cells of one row as shown, read from the window that is open now. The width comes
        // from the table itself, so an added or dropped column makes the comparison with a full
        // row fail.
        QStringList cells;
        for (int column = 0; column < Window()->Table->columnCount(); ++column)
            cells << Window()->Table->item(row, column)->text();
        return cells;
    }
};

TEST_F(Results, OpensAfterTheFourthPickWithTableVerdictAndCsv)
{
    // Only three picks, so that the next check sees a game still under way. The fourth pick is the
    // mouse click below.
    Play("Anna", {1, 6, 7});
    EXPECT_EQ(Game()->Results, nullptr) << "opened before the game ended";
    // Tiles counts from 0: Tiles[7] is measure 8, which adds nothing.
    QTest::mouseClick(Game()->Tiles[7].Label, Qt::LeftButton);
    const auto results = Window();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(results->window));
    // Leaves time for a late activation of the new window. Without the wait the two focus checks
    // could pass before the window had taken the keyboard.
    QTest::qWait(50);
    // The player goes on typing the next name in the game window.
    EXPECT_EQ(QApplication::activeWindow(), Game());
    EXPECT_TRUE(Game()->Edit1->hasFocus());

    // The start and one row for each of the four picks.
    ASSERT_EQ(results->Table->rowCount(), 5);
    // Nothing is chosen at the start, so the three change cells are empty. With m = 2, c = 8 and v
    // = 2 the profit rate is 2 / (8 + 2) = 20 %, m/v is 100 % and c/v is 4.
    EXPECT_EQ(Row(0), QStringList({"Start", "", "", "", "2,00", "8,00", "2,00", "20,00 %",
                                   "100,00 %", "4,00"}));
    // Measure 1 raises m from 2 to 4: 4 / (8 + 2) = 40 %, m/v = 4 / 2 = 200 %, and c/v stays 4.
    EXPECT_EQ(Row(1), QStringList({"Maßnahme 1", "+2,00", "0,00", "0,00", "4,00", "8,00", "2,00",
                                   "40,00 %", "200,00 %", "4,00"}));
    EXPECT_EQ(Row(4).first(), "Maßnahme 8");
    EXPECT_EQ(AccessibleCell(results->Table, 1, 7), "Profitrate: 40,00 %");
    // An empty cell still has to say something to a screen reader: the column's name and "leer".
    EXPECT_EQ(AccessibleCell(results->Table, 0, 1), "Δm: leer");

    // Four of 18 measures make 3,060 sets. Above 40 % are 1 and 2 with two of the 13 that add
    // nothing (78 sets, 50 %) and 1, 2 and 5 with one of them (13 sets, 5 / 12), which makes 91
    // and so place 92. Measure 1 with three of the 13 gives 286 sets at 40 %, this one and 285
    // others.
    const QString verdict = results->VerdictLabel->text();
    for (const char* part :
         {"Deine Profitrate am Ende: 40,00 %. Das sind 20,00 Prozentpunkte mehr als am Start "
          "(20,00 %).",
          "Dein Platz: 92 von 3.060, gemeinsam mit 285 anderen Auswahlen. Die beste Auswahl "
          "erreicht 50,00 %.",
          "1. „Maßnahme 1“: Profitrate 20,00 % → 40,00 %, sie stieg.",
          "Zum Nachdenken: Was bedeutet eine höhere Profitrate für die Firma? Und was für die "
          "Beschäftigten?"})
        EXPECT_TRUE(verdict.contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(results->VerdictLabel->accessibleDescription().contains("Dein Platz: 92"));

    // A second game: both are listed and saved.
    Play("Ben", {4, 1, 2, 3});
    // The window opened by Anna's game stays in use and takes in Ben's, so the same pointer is
    // good for the rest of the test.
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->GamesTable->rowCount() == 2; }));
    // The times come from the clock and cannot be written into the test, so the file is compared
    // with what the table shows. Column 11 is the last of the twelve, "Zeit".
    const QString firstTime = results->GamesTable->item(0, 11)->text();
    const QString secondTime = results->GamesTable->item(1, 11)->text();
    const auto file = folder.Path() / "klasse 9b.csv";
    // Set before the click, because the dialog opens while the click is being handled and this
    // function has to answer it then.
    Dialogs::SetNextDialogAnswer([&file](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(file.string()));
        return int(QDialog::Accepted);
    });
    // The tab in front decides what the button saves: here all games, further down only the
    // current one.
    results->Tabs->setCurrentWidget(results->GamesTable);
    QTest::mouseClick(results->SaveButton, Qt::LeftButton);
    EXPECT_EQ(Dialogs::Recorded(), QStringList({"dialog: Alle Spiele speichern"}));
    // The file is compared byte for byte: a UTF-8 byte order mark, semicolons between cells,
    // decimal commas, CR LF after each line. Ben's c is 8 + 10 = 18 through measure 3, and his m
    // stays 0 although measures 1 and 2 follow measure 4.
    EXPECT_EQ(ReadBytes(file),
              "\xEF\xBB\xBF"
              "Name;Maßnahme 1;Maßnahme 2;Maßnahme 3;Maßnahme 4;m;c;v;Profitrate in %;m/v in %;"
              "c/v;Zeit\r\n"
              "Anna;Maßnahme 1;Maßnahme 6;Maßnahme 7;Maßnahme 8;4,00;8,00;2,00;40,00;200,00;4,00;" +
                  firstTime.toStdString() +
                  "\r\n"
                  // v = 0: the ratios, "–" in the table, are empty cells, as in the class files.
                  "Ben;Maßnahme 4;Maßnahme 1;Maßnahme 2;Maßnahme 3;0,00;18,00;0,00;0,00;;;" +
                  secondTime.toStdString() + "\r\n");
    EXPECT_EQ(results->SaveStatus->text(), "Gespeichert: klasse 9b.csv");
    // Told on the tab it was saved from, until another tab is shown.
    results->Tabs->setCurrentIndex(0);
    EXPECT_EQ(results->SaveStatus->text(), "");

    // "Speichern…" on "Dieses Spiel" saves this game, under its player's name and the date.
    results->Tabs->setCurrentIndex(0);
    EXPECT_EQ(results->SaveButton->toolTip(), "Dieses Spiel als CSV-Datei speichern");
    const auto one = folder.Path() / "ben.csv";
    QString proposed;
    // The proposed name is read before selectFile replaces it with the test's own path.
    Dialogs::SetNextDialogAnswer([&one, &proposed](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        proposed = files.selectedFiles().value(0);
        files.selectFile(QString::fromStdString(one.string()));
        return int(QDialog::Accepted);
    });
    // Drops the entry of the first save, so that the comparison below sees this dialog alone.
    Dialogs::Recorded().clear();
    QTest::mouseClick(results->SaveButton, Qt::LeftButton);
    EXPECT_EQ(Dialogs::Recorded(), QStringList({"dialog: Dieses Spiel speichern"}));
    EXPECT_TRUE(
        proposed.endsWith("/Spiel Ben " + QDate::currentDate().toString("yyyy-MM-dd") + ".csv"))
        << proposed.toStdString();
    const std::string saved = ReadBytes(one);
    // No row of Anna's may be in the file, and Ben's must begin a line of its own.
    EXPECT_EQ(saved.find("Anna;"), std::string::npos);
    EXPECT_NE(saved.find("\r\nBen;Maßnahme 4;"), std::string::npos) << saved;
    // Which list the game was played with.
    EXPECT_EQ(results->Find<QLabel>("ListLabel")->text(), "Gespielt mit der Standardliste");
    EXPECT_FALSE(results->Find<QPushButton>("ListCheckButton")->isVisible());
}

// An own list beside the standard one: measure 1 takes 2 from v, measure 7 takes 8 from c.
class ResultsOfAnOwnList : public Results
{
protected:
    void PrepareFolder() override
    {
        // The base goes first, so that the own list is added to the folder it has prepared.
        Results::PrepareFolder();
        // Measure 1 brings v from 2 to 0 and measure 7 brings c from 8 to 0. After both, c + v is
        // 0, and the profit rate would be a division by zero.
        WriteBytes(folder.Path() / "eigenliste.txt",
                   ListBytes(WithAmounts(NamedLines("Ma\xDFnahme "),
                                         {{1, {"0", "0", "-2"}}, {7, {"0", "-8", "0"}}})));
    }
};

TEST_F(ResultsOfAnOwnList, OffersTheCheckOfTheListTheGameWasPlayedWith)
{
    // Avoids 1, 4 and 7, so this game runs to its fourth pick and the window opens.
    Play("Anna", {2, 3, 5, 6});
    const auto results = Window();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(results->window));
    EXPECT_EQ(results->Find<QLabel>("ListLabel")->text(), "Gespielt mit einer eigenen Liste");
    auto* button = results->Find<QPushButton>("ListCheckButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* report = results->Find<QTextBrowser>("CheckReport");
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->window()->isVisible());
    // 18 · 17 · 16 · 15 = 73,440 games, counting the order of picks. 2,880 hold 1 and 7, as many
    // hold 4 and 7, and 360 hold all three: 2,880 + 2,880 − 360 = 5,400. In the standard list, 819
    // sets without 3 and 4 hold 1 or 2 and so beat 20 %; 1, 2 and 3 with any measure but 4 add 14,
    // which makes 833.
    const QString text = report->toPlainText();
    // 1 or 4 (which sets v to 0) together with 7 stop a game; see the list check's own tests.
    for (const char* part :
         {"5.400 von 73.440 Spielen bleiben stehen.",
          "\u201EMa\u00DFnahme 1\u201C und danach \u201EMa\u00DFnahme 7\u201C (2.700 Spiele mit "
          "diesen Ma\u00DFnahmen)",
          // The standard list here is the hand-worked one of these tests.
          "Zum Vergleich die Standardliste: beste Auswahl 50,00 %, schlechteste 0,00 %, 833 "
          "Auswahlen \u00FCber 20 %, 0 Spiele bleiben stehen."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}

TEST_F(Results, CtrlEOpensTheGameUnderWayAndEscapeClosesIt)
{
    Play("Anna", {3});
    EXPECT_EQ(Game()->Results, nullptr);
    // The name field keeps its own keys; Ctrl+E still reaches the window.
    Game()->Edit1->setFocus();
    // The key goes to the name field, not to the window, so the shortcut has to work from there.
    // The field's text is checked below to be unchanged.
    QTest::keyClick(Game()->Edit1, Qt::Key_E, Qt::ControlModifier);
    const auto results = Window();
    ASSERT_NE(results, nullptr);
    // Opened by key, the window takes the keyboard, unlike after the fourth pick, when the game
    // window keeps it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(results->window));
    EXPECT_EQ(Game()->Edit1->text(), "Anna");
    EXPECT_EQ(results->Table->rowCount(), 2);
    // Measure 3 raises c from 8 to 18: 2 / (18 + 2) = 10 %.
    EXPECT_TRUE(results->VerdictLabel->text().startsWith(
        "Das Spiel läuft: 1 von 4 Maßnahmen gewählt. Profitrate bisher: 10,00 %"));
    EXPECT_FALSE(results->SaveButton->isEnabled()) << "no finished game to save";

    // Open, it follows the game pick by pick.
    QTest::mouseClick(Game()->Tiles[0].Label, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([results] { return results->Table->rowCount() == 3; }));

    // The click on the tile was in the game window, so the results window is brought back to the
    // front before Escape is sent to it.
    results->activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([results] { return QApplication::activeWindow() == results->window; }));
    // Closing only hides the window: the program runs on, and the same object is shown again by
    // the action below.
    EXPECT_FALSE(EndsTheProgram([results] { QTest::keyClick(results->window, Qt::Key_Escape); }));
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(Game()->isVisible());

    // The context menu holds the same action; "Schließen" closes as Escape does.
    ASSERT_EQ(Game()->actions().size(), 1);
    EXPECT_EQ(Game()->actions()[0]->text(), "Auswertung");
    Game()->actions()[0]->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(results->window));
    EXPECT_FALSE(EndsTheProgram([results] { results->CloseButton->click(); }));
    EXPECT_FALSE(results->isVisible());
}

TEST_F(Results, StaysClosedWithHelpsHidden)
{
    // Has to come before the play, since the fourth pick is what would open the window.
    program->SetShowHelps(false);
    Play("Anna", {1, 2, 3, 5});
    EXPECT_EQ(Game()->Results, nullptr);
    // The finished game is still logged, though no window shows it.
    EXPECT_EQ(Game()->Games.Entries().size(), 1u);
}

TEST_F(Results, EveryControlIsReachedWithTab)
{
    Play("Anna", {1, 2, 3, 5});
    const auto results = Window();
    ASSERT_NE(results, nullptr);
    // QApplication::focusWidget() tells of the active window only, so the walk with Tab has to
    // wait for the activation.
    results->activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([results] { return QApplication::activeWindow() == results->window; }));
    results->Tabs->setFocus();
    QSet<QWidget*> reached;
    // Twelve steps leave some to spare for the tab bar and other stops. The set records which
    // controls were reached, not in what order.
    for (int i = 0; i < 12; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{results->Table, results->VerdictLabel, results->SaveButton,
                                         results->PrintButton, results->CloseButton})
        EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
    results->Tabs->setCurrentIndex(1);
    results->GamesTable->setFocus();
    // A Qt table by default uses Tab to go from cell to cell. Here a single Tab has to leave the
    // table, or keyboard users would have to pass through every cell.
    QTest::keyClick(results->GamesTable, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), results->SaveButton);
}

TEST_F(Results, PrintsToPdfAndSavesNothingUnasked)
{
    Play("Anna", {1, 2, 3, 5});
    const auto results = Window();
    ASSERT_NE(results, nullptr);
    const auto pdf = folder.Path() / "auswertung.pdf";
    // Sends the output to a file, so the test needs no printer.
    Dialogs::SetNextDialogAnswer([&pdf](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf.string()));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(results->PrintButton, Qt::LeftButton);
    EXPECT_EQ(Dialogs::Recorded(), QStringList({"dialog: Auswertung drucken"}));
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");

    // Cancelled dialogs and a folder that cannot be written: no file, a German message.
    std::filesystem::remove(pdf);
    // No answer is set for these two dialogs, so they end as cancelled. The PDF was removed first,
    // so that the count at the end would show it if it were written again.
    QTest::mouseClick(results->PrintButton, Qt::LeftButton);
    QTest::mouseClick(results->SaveButton, Qt::LeftButton);
    // The folder "fehlt" does not exist, so the save has to fail after the dialog was accepted.
    Dialogs::SetNextDialogAnswer([this](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(
            QString::fromStdString((folder.Path() / "fehlt" / "spiele.csv").string()));
        return int(QDialog::Accepted);
    });
    Dialogs::Recorded().clear();
    QTest::mouseClick(results->SaveButton, Qt::LeftButton);
    // The save dialog, then the error box. The test stops here on another count, because the next
    // lines read entry 1.
    ASSERT_EQ(Dialogs::Recorded().size(), 2);
    EXPECT_TRUE(Dialogs::Recorded()[1].startsWith("error: Die Datei „"));
    EXPECT_TRUE(Dialogs::Recorded()[1].endsWith("konnte nicht gespeichert werden. Wähle einen "
                                                "anderen Ordner oder Namen."));
    // Counts folders too, so a "fehlt" created by the save would show up as well.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1) << "only the list";
}

TEST_F(Results, TheWindowIsMadeWithItsTitleAndTable)
{
    Play("Anna", {1, 2});
    // Used through ResultsView, the type the window derives from. It has to be a window of its own
    // even though it is given the game window.
    ResultsView* view = new ResultsWindow(Game());
    EXPECT_EQ(view->windowTitle(), "Auswertung");
    EXPECT_TRUE(view->isWindow());
    view->ShowGame(Game()->game, Game()->Measures, Game()->Games, ',');
    auto* table = view->findChild<QTableWidget*>("Verlauf des Spiels");
    ASSERT_NE(table, nullptr);
    // The start and two picks.
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_TRUE(Dialogs::Recorded().isEmpty()) << Dialogs::Recorded().join('\n').toStdString();
    delete view;
}

// Where the screen has room for the size the window asks for, every name of the shipped list is
// whole in the table of the game.
TEST(ResultsWindowSize, TheShippedNamesAreWholeAtTheSizeItAsksFor)
{
    TemporaryWorkingDirectory folder;
    const MeasureList shipped =
        ReadListFile((std::filesystem::path(SHIPPED_DATA_DIR) / "standardliste.txt").string());
    ResultsWindow window;
    window.resize(window.sizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Games of four picks cover the measures in blocks from 1, 5, 9, 13 and 17. The last block
    // wraps round to 17, 18, 1, 2, so that it has four picks too.
    for (int first = 1; first <= MeasureCount; first += 4) {
        Game game;
        game.NewGame();
        for (int pick = 0; pick < 4; ++pick)
            game.TakeMeasure((first - 1 + pick) % MeasureCount + 1, shipped, ',', std::nullopt);
        window.ShowGame(game, shipped, GameLog(), ',');
        // Lets pending layout and resize events run before the column is measured.
        QApplication::processEvents();
        const QFontMetrics metrics = window.Table->fontMetrics();
        // Row 0 is the start and holds no measure's name.
        for (int row = 1; row < window.Table->rowCount(); ++row) {
            const QString name = window.Table->item(row, 0)->text();
            EXPECT_GE(window.Table->columnWidth(0), metrics.horizontalAdvance(name) + 6)
                << name.toStdString();
        }
    }
}
