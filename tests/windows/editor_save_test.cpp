// The values editor: nothing unsaved is lost on closing, a save says so, and amounts the game
// cannot read are not saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/number_text.h"
#include "editor/list_check_window.h"
#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "shell/application.h"
#include "shell/dialogs.h"
#include "start/tform3.h"
#include "test_support.h"
#include "window_fixture.h"
#include "window_test_support.h"

namespace {

// Drives the editor window through its grid and buttons and compares four places afterwards: the
// recorded dialogs, the grid cells, the list held in memory and the file on disk. The fixture
// starts a program in a temporary folder, writes a standard list there and opens the editor from
// the start screen. Its helpers change cells either with key presses or past the key filter, then
// press the buttons. Dialog boxes are scripted through shared state, so a test sets the next
// answer and clears the record before the action, and reads the record after it. The last test
// needs no window and checks the text of the list report alone.
const QString Question = QStringLiteral(
    "question: Deine Änderungen an den Werten sind noch nicht gespeichert.\nMöchtest du sie "
    "speichern?");
// This is the text of the label beside the buttons, not of a dialog, so it has no "question: " or
// "message: " prefix like the recorded entries.
const QString SavedText = QStringLiteral("Die Werte wurden gespeichert.");

// Names "Name n", comments "Kommentar n", amounts n, n and n,5: c + v only grows, so no order of
// picks stops a game and "Speichern" asks nothing.
std::vector<std::string> Lines()
{
    // The list is five blocks of MeasureCount lines each: names, comments, then the m, c and v
    // amounts. The blocks must stay in this order, since the tests replace single entries through
    // NameLine, MAmountLine, CAmountLine and VAmountLine and compare the result with the saved
    // file.
    std::vector<std::string> lines;
    for (int n = 1; n <= MeasureCount; ++n)
        lines.push_back("Name " + std::to_string(n));
    for (int n = 1; n <= MeasureCount; ++n)
        lines.push_back("Kommentar " + std::to_string(n));
    for (int n = 1; n <= MeasureCount; ++n)
        lines.push_back(std::to_string(n));
    for (int n = 1; n <= MeasureCount; ++n)
        lines.push_back(std::to_string(n));
    // The v amounts carry a decimal comma, so the list is readable only with ',' as the separator.
    // Measure 3 has m "3", c "3" and v "3,5", for example.
    for (int n = 1; n <= MeasureCount; ++n)
        lines.push_back(std::to_string(n) + ",5");
    return lines;
}

// Each test gets a new program with the editor open on Lines(). The grid columns used by the
// helpers are 1 for the name, 2 for the comment and 3, 4 and 5 for the m, c and v amounts; rows
// are the measure numbers, counted from 1.
class EditorSaving : public testing::Test, protected TestProgram
{
protected:
    void SetUp() override
    {
        // The record and the next answer are static and outlive a single test, so what an earlier
        // test left there has to go before the program starts.
        Dialogs::Recorded().clear();
        Dialogs::SetNextAnswer({});
        program = std::make_unique<Program>();
        // The separator is fixed here so that the tests do not depend on the locale of the
        // machine, and before the editor opens, because Lines() contains amounts such as "1,5".
        Editor()->DecimalSeparator = ',';
        // The list must be on disk before Werte() opens the editor. The relative name lands in the
        // temporary folder, because the folder member is constructed before SetUp runs.
        WriteBytes(StandardListFile, ListBytes(Lines()));
        // The start screen is open beside the editor, as it is where "Werte" is pressed.
        Start()->show();
        Werte();
    }
    void TearDown() override
    {
        // A test may leave an answer that no question used up, as when the expected box did not
        // come. It is dropped here so that it cannot answer a box of a later test.
        Dialogs::SetNextAnswer({});
        // The program ends here, while the temporary folder still exists: the folder member is
        // destroyed only after TearDown.
        program.reset();
    }

    void Werte()
    {
        // "Werte" is pressed on the start screen, which has the focus once the editor is closed;
        // the offscreen platform does not hand it on by itself.
        if (!Editor()->isVisible()) {
            Start()->activateWindow();
            // ASSERT leaves only this helper, not the test that called it. When it fails during
            // SetUp, though, GoogleTest skips the test body.
            ASSERT_TRUE(QTest::qWaitFor([this] { return Start()->isActiveWindow(); }));
        }
        RunHandler([this] { Editor()->Werte(); });
        ASSERT_TRUE(Editor()->isVisible());
        // Type() sends its keys to the widget with the focus, so the window has to be active
        // before this helper returns. Without the wait the first key could find no focus widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()));
    }
    // Types into a cell as a user does (the first character opens the in-place editor), then
    // ends editing (Enter does not in the amount columns).
    void Type(int col, int row, const QString& text)
    {
        Editor()->StringGrid1->SetCurrent(col, row);
        // The focus widget is looked up again for each character, because the first key goes to
        // the grid and opens the in-place editor, which receives the rest. Characters must be in
        // Latin-1, since toLatin1 turns others into 0. An empty text presses nothing and leaves
        // the cell as it was; Paste() is the way to empty one.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        Editor()->StringGrid1->EndEditing();
    }
    // Puts a text into a cell as a paste does: past the key filter.
    void Paste(int col, int row, const QString& text)
    {
        Editor()->StringGrid1->SetCurrent(col, row);
        // F2 opens the in-place editor with no character typed, so nothing has passed the key
        // filter when the text goes in.
        QTest::keyClick(Editor()->StringGrid1, Qt::Key_F2);
        ASSERT_TRUE(Editor()->StringGrid1->Editing());
        // insert() replaces the selection, so selecting everything first makes the new text the
        // whole content. With an empty text it just deletes the selection, which is how the tests
        // empty a cell.
        Editor()->StringGrid1->InplaceEditor()->selectAll();
        Editor()->StringGrid1->InplaceEditor()->insert(text);
        Editor()->StringGrid1->EndEditing();
    }
    void Speichern() { QTest::mouseClick(Editor()->Button2, Qt::LeftButton); }
    void Zurueck() { QTest::mouseClick(Editor()->Button3, Qt::LeftButton); }
    bool NoteShown() { return Editor()->SavedNote->isVisible(); }

    TemporaryWorkingDirectory folder;
};

// Runs both ways of closing against the four possible outcomes of the question, eight cases in
// all. Saving and closing are separate expectations: "Verwerfen" closes without a file, while
// "Abbrechen" and a closed box do neither.
TEST_F(EditorSaving, ClosingWithUnsavedEditsAsksAndDoesWhatTheAnswerSays)
{
    enum class Way
    {
        Zurueck,
        TitleBar
    };
    struct Case
    {
        const char* name;
        Way way;
        const char* answer; // "" for none: Escape or the box's close button
        bool closes;
        bool saves;
    } const cases[] = {
        {"Zurück, Speichern", Way::Zurueck, "Speichern", true, true},
        {"Zurück, Verwerfen", Way::Zurueck, "Verwerfen", true, false},
        {"Zurück, Abbrechen", Way::Zurueck, "Abbrechen", false, false},
        {"Zurück, the box closed", Way::Zurueck, "", false, false},
        {"title bar, Speichern", Way::TitleBar, "Speichern", true, true},
        {"title bar, Verwerfen", Way::TitleBar, "Verwerfen", true, false},
        {"title bar, Abbrechen", Way::TitleBar, "Abbrechen", false, false},
        {"title bar, the box closed", Way::TitleBar, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case means that no own list from the case before is lying there, so
        // the check that the file does not exist says something about this case.
        TemporaryWorkingDirectory caseFolder;
        WriteBytes(StandardListFile, ListBytes(Lines()));
        Werte();
        Type(1, 2, QStringLiteral("Neu"));
        // The amount is below zero but measure 18 still has v "18,5", so together it adds 16 to c
        // + v. The list therefore brings up no second question about games that stop.
        Type(4, 18, QStringLiteral("-2,5"));
        // Cleared after the edits and right before the action, so that the record holds just what
        // the closing itself asks.
        Dialogs::Recorded().clear();
        Dialogs::SetNextAnswer(QString::fromUtf8(c.answer));
        if (c.way == Way::Zurueck)
            Zurueck();
        else
            Editor()->close();

        EXPECT_EQ(Dialogs::Recorded(), QStringList{Question});
        EXPECT_EQ(Editor()->isVisible(), !c.closes);
        // The expected file is the starting list with the two typed cells replaced. Comparing all
        // the bytes also shows that the other lines were written unchanged.
        auto edited = Lines();
        edited[NameLine(2)] = "Neu";
        edited[CAmountLine(18)] = "-2,5";
        if (c.saves) {
            EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(edited));
        } else {
            EXPECT_FALSE(std::filesystem::exists(OwnListFile));
        }
        // Zurück releases the list once the editor closes; the title bar keeps it.
        const bool released = c.closes && c.way == Way::Zurueck;
        EXPECT_EQ(Editor()->EditList == nullptr, released);
        // Where the list is still held, it has the edits only after a save. Until then they live
        // in the grid alone, so a refused or cancelled closing leaves the list as it was read.
        if (!released) {
            EXPECT_EQ(Editor()->EditList->Lines(), c.saves ? edited : Lines());
        }
        if (!c.closes) {
            // Cancelled: the edits are still there and still unsaved, and the editor works on.
            EXPECT_EQ(Editor()->StringGrid1->Cell(1, 2), QStringLiteral("Neu"));
            EXPECT_EQ(Editor()->StringGrid1->Cell(4, 18), QStringLiteral("-2,5"));
            EXPECT_TRUE(Editor()->HasUnsavedEdits());
            // A cancelled closing must not block later work: the ordinary save still writes both
            // edits.
            Speichern();
            EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(edited));
        }
        // hide() does not go through the close event, so the editor is put away without a question
        // even where edits are unsaved, and the next case opens it anew from the start screen.
        Editor()->hide();
    }
}

// Unsaved means that the texts differ from the list, not that a key was pressed. The four
// preparations each end with nothing to save, and each is closed in both ways.
TEST_F(EditorSaving, ClosingAsksNothingWhereNothingIsUnsaved)
{
    struct Case
    {
        const char* name;
        std::function<void()> before;
    } const cases[] = {
        {"no edit",
         [] {
         }},
        {"an edit saved",
         [this] {
             Type(1, 1, QStringLiteral("Neu"));
             Speichern();
         }},
        {"an edit typed back to the text it replaced",
         [this] {
             // Measure 5 starts with m "5", so the cell goes from 5 to 9 and back to 5. A flag set
             // at the first edit would still ask here.
             Type(3, 5, QStringLiteral("9"));
             Type(3, 5, QStringLiteral("5"));
         }},
        {"an edit undone with Escape",
         [this] {
             Editor()->StringGrid1->SetCurrent(2, 7);
             // The key opens the in-place editor, which then has the focus. Escape must therefore
             // go to the focus widget and not to the grid.
             QTest::keyClick(Editor()->StringGrid1, Qt::Key_X);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
    };
    for (const bool byTitleBar : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byTitleBar ? ", title bar" : ", Zurück"));
            Werte();
            c.before();
            EXPECT_FALSE(Editor()->HasUnsavedEdits());
            // The case may have saved or typed before this, so the record is emptied to leave just
            // the closing under test.
            Dialogs::Recorded().clear();
            if (byTitleBar)
                Editor()->close();
            else
                Zurueck();
            EXPECT_EQ(Dialogs::Recorded(), QStringList{});
            EXPECT_FALSE(Editor()->isVisible());
        }
    }
}

TEST_F(EditorSaving, ASaveThatFailsOnClosingKeepsTheEditorOpenWithTheEdits)
{
    // An amount the game cannot read is refused; then a file that cannot be written.
    Type(5, 3, QStringLiteral("2-"));
    Dialogs::SetNextAnswer(QStringLiteral("Speichern"));
    Zurueck();
    // The size is asserted because the next lines read entries 0 and 1, and reading past the end
    // of the list would end the test run. The order matters too: the question comes first, then
    // the refusal.
    ASSERT_EQ(Dialogs::Recorded().size(), 2);
    EXPECT_EQ(Dialogs::Recorded().at(0), Question);
    EXPECT_TRUE(Dialogs::Recorded().at(1).startsWith(
        QStringLiteral("message: Die Werte wurden nicht gespeichert.")));
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_TRUE(Editor()->EditList);
    EXPECT_EQ(Editor()->StringGrid1->Cell(5, 3), QStringLiteral("2-"));
    EXPECT_FALSE(std::filesystem::exists(OwnListFile));
    EXPECT_FALSE(NoteShown());

    Type(5, 3, QStringLiteral("2"));
    // A directory with the name of the list file makes creating the file fail, without depending
    // on access rights. It is empty, so remove() can take it away again further down.
    std::filesystem::create_directory(OwnListFile);
    Dialogs::Recorded().clear();
    // An answer serves one question, so it is set again before each attempt to close.
    Dialogs::SetNextAnswer(QStringLiteral("Speichern"));
    Editor()->close();
    EXPECT_EQ(Dialogs::Recorded(),
              (QStringList{Question, "error: Cannot create file eigenliste.txt."}));
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->StringGrid1->Cell(5, 3), QStringLiteral("2"));
    EXPECT_FALSE(NoteShown());

    // Once the file can be written, the same answer saves and closes.
    std::filesystem::remove(OwnListFile);
    Dialogs::Recorded().clear();
    Dialogs::SetNextAnswer(QStringLiteral("Speichern"));
    Zurueck();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{Question});
    EXPECT_FALSE(Editor()->isVisible());
    auto lines = Lines();
    lines[VAmountLine(3)] = "2";
    EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(lines));
}

TEST_F(EditorSaving, ASaveIsConfirmedBesideTheButtonsUntilTheNextEdit)
{
    const QRect speichern = Editor()->Button2->geometry();
    EXPECT_FALSE(NoteShown());
    Type(2, 4, QStringLiteral("Neu"));
    Speichern();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{}); // no box to click away
    // Asserted, because the position and size checks below mean nothing for a label that is not
    // shown.
    ASSERT_TRUE(NoteShown());
    EXPECT_EQ(Editor()->SavedNote->text(), SavedText);
    // Left of "Speichern", in its row, wholly inside the window, and its text fits.
    const QRect note = Editor()->SavedNote->geometry();
    EXPECT_LT(note.right(), speichern.left());
    // The strip is as wide as the window and as high as the button, so touching it puts the note
    // in the button's row without fixing its exact height or top edge.
    EXPECT_TRUE(note.intersects(QRect(0, speichern.top(), Editor()->width(), speichern.height())));
    EXPECT_TRUE(Editor()->rect().contains(note));
    EXPECT_FALSE(note.intersects(Editor()->StringGrid1->geometry()));
    // Measured with the label's own font, so a longer text or a larger font fails here instead of
    // being cut off on the screen.
    EXPECT_LE(Editor()->SavedNote->fontMetrics().horizontalAdvance(SavedText), note.width());
    // The described controls keep their places and texts, and the note takes no Tab.
    EXPECT_EQ(speichern, QRect(824, 484, 73, 28));
    EXPECT_EQ(Editor()->Button3->geometry(), QRect(904, 484, 73, 28));
    EXPECT_EQ(Editor()->Button2->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(Editor()->Button3->text(), QStringLiteral("Zurück"));
    EXPECT_EQ(Editor()->SavedNote->focusPolicy(), Qt::NoFocus);

    // The next edit makes it untrue: it goes at the first typed character.
    Editor()->StringGrid1->SetCurrent(1, 1);
    // Editing is still open at this point. The note has to go with the first character, not when
    // the cell is left.
    QTest::keyClick(Editor()->StringGrid1, Qt::Key_A);
    EXPECT_FALSE(NoteShown());
    // Enter ends editing in the name column; the amount columns need EndEditing(), as the helpers
    // use it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Speichern();
    EXPECT_TRUE(NoteShown());
    // A refused save, and "Werte", take it away too.
    Paste(3, 1, QStringLiteral("x"));
    Speichern();
    EXPECT_FALSE(NoteShown());
    // This puts back the amount already saved, so the grid has no change against the list.
    // Pressing "Speichern" confirms all the same.
    Paste(3, 1, QStringLiteral("1"));
    Speichern();
    EXPECT_TRUE(NoteShown());
    Werte();
    EXPECT_FALSE(NoteShown());
}

// In the amount columns both marks become the current separator, while names and comments keep
// what was typed. With ',' the keys "1.5" give "1,5"; with '.' the keys "-1,25" give "-1.25".
TEST_F(EditorSaving, TheOtherDecimalMarkIsTypedAsTheSeparator)
{
    struct Case
    {
        const char* name;
        char separator;
        int col, row;
        const char* keys;
        const char* text;
    } const cases[] = {
        {"a full stop in a comma locale", ',', 3, 6, "1.5", "1,5"},
        {"a comma in a full-stop locale", '.', 4, 6, "-1,25", "-1.25"},
        {"the separator itself", ',', 5, 6, "0,5", "0,5"},
        {"a full stop that starts editing", ',', 3, 7, ".5", ",5"},
        {"names keep the full stop", ',', 1, 6, "a.b,c", "a.b,c"},
        {"comments keep the comma", '.', 2, 6, "x,y.z", "x,y.z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The separator is read while typing, so switching it between cases takes effect without
        // opening the editor again. Cells filled earlier keep the mark they were typed with.
        Editor()->DecimalSeparator = c.separator;
        Type(c.col, c.row, QString::fromLatin1(c.keys));
        EXPECT_EQ(Editor()->StringGrid1->Cell(c.col, c.row), QString::fromLatin1(c.text));
    }

    // Text composed by an input method is typed in the same way.
    Editor()->DecimalSeparator = ',';
    Editor()->StringGrid1->SetCurrent(5, 9);
    QTest::keyClick(Editor()->StringGrid1, Qt::Key_F2);
    ASSERT_TRUE(Editor()->StringGrid1->Editing());
    // A committed text reaches the line edit as one event and not as key presses, so a conversion
    // placed only in the key handling would miss it.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("7.25"));
    QCoreApplication::sendEvent(Editor()->StringGrid1->InplaceEditor(), &composed);
    Editor()->StringGrid1->EndEditing();
    EXPECT_EQ(Editor()->StringGrid1->Cell(5, 9), QStringLiteral("7,25"));

    // Saved as typed, the game reads the amount it shows: one and a half, not fifteen.
    Editor()->StringGrid1->SetCell(4, 6, QStringLiteral("-1"));
    Speichern();
    ASSERT_EQ(Dialogs::Recorded(), QStringList{});
    const MeasureList saved = ReadListFile(OwnListFile);
    EXPECT_EQ(saved.Line(MAmountLine(6)), "1,5");
    // Exact comparison is fine here, because 1.5 and 7.25 have exact binary forms.
    EXPECT_EQ(ParseAmount(saved.Line(MAmountLine(6)), ','), 1.5f);
    EXPECT_EQ(ParseAmount(saved.Line(VAmountLine(9)), ','), 7.25f);
}

// Checks both sides of the rule: ParseAmount fails on each text, and the editor refuses it with
// one message naming the measure, the column and the text. Neither the file nor the list in memory
// may change.
TEST_F(EditorSaving, SpeichernRefusesAmountsTheGameCannotRead)
{
    struct Case
    {
        const char* name;
        int col, row;
        std::string amount; // Windows-1252, put in as a paste
        const char* shown;  // how the message names what it found
    } const cases[] = {
        {"a trailing minus", 3, 7, "2-", "der Betrag \"2-\", den das Spiel nicht lesen kann"},
        {"the other decimal mark, pasted", 4, 10, "1.5",
         "der Betrag \"1.5\", den das Spiel nicht lesen kann"},
        {"two separators", 5, 18, "1,5,", "der Betrag \"1,5,\", den das Spiel nicht lesen kann"},
        {"a double sign", 3, 2, "--1", "der Betrag \"--1\", den das Spiel nicht lesen kann"},
        {"a word", 4, 9, "viel", "der Betrag \"viel\", den das Spiel nicht lesen kann"},
        {"beyond the number range", 5, 4, "1e39",
         "der Betrag \"1e39\", den das Spiel nicht lesen kann"},
        {"an emptied cell", 3, 11, "", "kein Betrag"},
        {"blanks only", 4, 12, "   ", "kein Betrag"},
        {"a long text, cut in the message", 5, 5, std::string(500, '7') + "x",
         "der Betrag \"7777777777777777777777777777777777777777…\", den das Spiel nicht lesen "
         "kann"},
    };
    // Indexed by grid column. The first three entries are fillers, since the cases use only
    // columns 3 to 5.
    const char* headings[] = {"", "", "", "+/- m", "+/- c", "+/- v"};
    const std::string saved = ListBytes(Lines());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The game itself fails on this line when the measure is picked.
        EXPECT_NE(Failure([&] { ParseAmount(c.amount, ','); }), "(no failure)");
        // An own list is already there in this test, so a refused save must leave its bytes alone,
        // not merely avoid creating the file.
        WriteBytes(OwnListFile, saved);
        // Opening the values again starts from the file, so the bad cell of the previous case does
        // not remain and the message can only be about this one.
        Werte();
        Type(1, 1, QStringLiteral("Anderer Name")); // an edit before the bad cell is not saved
        Paste(c.col, c.row, QString::fromLatin1(c.amount));
        Dialogs::Recorded().clear();
        Speichern();
        // The first arg() fills both places marked %1 with the row. The second fills %2 and %3 in
        // one pass, so a percent sign in an inserted text would not be taken for a place to fill.
        EXPECT_EQ(Dialogs::Recorded(),
                  QStringList{
                      QStringLiteral("message: Die Werte wurden nicht gespeichert.\nBei "
                                     "der Maßnahme %1 \"Name %1\" steht in der Spalte "
                                     "\"%2\" %3. Bitte gib eine Zahl ein, zum Beispiel "
                                     "\"2\" oder \"-1,5\".")
                          .arg(c.row)
                          .arg(QString::fromLatin1(headings[c.col]), QString::fromUtf8(c.shown))});
        EXPECT_EQ(ReadBytes(OwnListFile), saved);
        // The good name typed before the bad cell is missing from the list as well: the save takes
        // over all cells or none.
        EXPECT_EQ(Editor()->EditList->Lines(), Lines());
        EXPECT_EQ(Editor()->StringGrid1->Cell(c.col, c.row), QString::fromLatin1(c.amount));
        EXPECT_TRUE(Editor()->isVisible());
    }
}

TEST_F(EditorSaving, TheRefusalNamesTheMeasureByItsNumberWhereItHasNoName)
{
    // Measure 8 now has two faults, no name and an unreadable amount. The single message is about
    // the amount, so that check comes before the one for missing names, and the quoted name is
    // left out.
    Paste(1, 8, QString());
    Paste(3, 8, QStringLiteral("+"));
    Speichern();
    EXPECT_EQ(Dialogs::Recorded(),
              QStringList{QStringLiteral(
                  "message: Die Werte wurden nicht gespeichert.\nBei der Maßnahme 8 steht in der "
                  "Spalte \"+/- m\" der Betrag \"+\", den das Spiel nicht lesen kann. Bitte gib "
                  "eine Zahl ein, zum Beispiel \"2\" oder \"-1,5\".")});
    // A long name is cut.
    Dialogs::Recorded().clear();
    // The amount "+" is still in the grid, so saving is refused again, this time with the first 60
    // of the 100 letters and an ellipsis as the name.
    Paste(1, 8, QString(100, QLatin1Char('N')));
    Speichern();
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    EXPECT_TRUE(Dialogs::Recorded().front().contains(
        QStringLiteral("Maßnahme 8 \"") + QString(60, QLatin1Char('N')) + QStringLiteral("…\" ")));
}

// The counterpart to the refusals: odd but readable spellings are accepted and kept letter for
// letter. " 2 " is saved with its blanks and ",5" without a leading zero.
TEST_F(EditorSaving, SpeichernTakesEveryAmountTheGameReads)
{
    struct Case
    {
        const char* amount;
        float value; // as the game reads it
    } const cases[] = {
        {"-1,5", -1.5f}, {" 2 ", 2.0f}, {"+3", 3.0f},     {",5", 0.5f},
        {"1e2", 100.0f}, {"0", 0.0f},   {"-,25", -0.25f}, {"7,", 7.0f},
    };
    auto lines = Lines();
    int n = 1;
    for (const auto& c : cases) {
        // Only m amounts change, in measures 1 to 8, so c + v still grows with every pick and no
        // question interrupts the save.
        Paste(3, n, QString::fromLatin1(c.amount));
        lines[MAmountLine(n)] = c.amount;
        ++n;
    }
    Speichern();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(lines));
    n = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(ParseAmount(c.amount, ','), c.value);
        EXPECT_EQ(ReadListFile(OwnListFile).Line(MAmountLine(n++)), c.amount);
    }
}

// Measure 1 takes 2 from v and measure 7 takes 8 from c: picked first, in either order, they
// take c + v to 0, which stops the game (2 * 16 * 15 = 480 games); every other measure adds to
// c + v, and measure 4 leaves c at 4 or more.
void MakeStoppingList(const std::function<void(int, int, const QString&)>& paste)
{
    // The two zeros are needed as much as the negative amounts. From c + v = 10 the pair gives 10
    // - 2 - 8 = 0; with the original c "1" and v "7,5" left in place it would come to 8,5 and the
    // game would go on.
    paste(4, 1, QStringLiteral("0"));
    paste(5, 1, QStringLiteral("-2"));
    paste(4, 7, QStringLiteral("-8"));
    paste(5, 7, QStringLiteral("0"));
}

std::vector<std::string> StoppingLines()
{
    // The same four amounts as MakeStoppingList() pastes, as the file should hold them. A change
    // to one needs the same change to the other.
    auto lines = Lines();
    lines[CAmountLine(1)] = "0";
    lines[VAmountLine(1)] = "-2";
    lines[CAmountLine(7)] = "-8";
    lines[VAmountLine(7)] = "0";
    return lines;
}

// The total counts ordered picks of four out of 18 measures: 18 * 17 * 16 * 15 = 73440. The text
// shows it with the German thousands point, and the pair it names is one of the two stopping
// orders.
const QString StoppingQuestionText = QStringLiteral(
    "question: Mit dieser Liste bleiben 480 von 73.440 Spielen stehen, zum Beispiel nach "
    "\u201EName 1\u201C und danach \u201EName 7\u201C: Dann wird c + v = 0, das Spiel kann die "
    "Profitrate nicht ausrechnen und lässt sich nicht zu Ende spielen.\n\u201EListe prüfen\u201C "
    "zeigt alle Fälle. Möchtest du die Liste trotzdem speichern?");

// Such a list is a matter for a question, not for a refusal: the amounts can be read, and the user
// may save anyway. Any other answer leaves file, list and note untouched and the edits in the
// grid.
TEST_F(EditorSaving, SpeichernAsksBeforeItSavesAListWithWhichAGameStops)
{
    struct Case
    {
        const char* name;
        const char* answer; // "" for Escape or the box's close button
        bool saves;
    } const cases[] = {
        {"saved anyway", "Trotzdem speichern", true},
        {"back to the list", "Zurück zur Liste", false},
        {"the box closed", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case writes an own list. A new folder keeps it from the later cases, which
        // expect none.
        TemporaryWorkingDirectory caseFolder;
        WriteBytes(StandardListFile, ListBytes(Lines()));
        Werte();
        MakeStoppingList([this](int col, int row, const QString& text) { Paste(col, row, text); });
        Dialogs::Recorded().clear();
        Dialogs::SetNextAnswer(QString::fromUtf8(c.answer));
        Speichern();
        EXPECT_EQ(Dialogs::Recorded(), QStringList{StoppingQuestionText});
        EXPECT_TRUE(Editor()->isVisible());
        EXPECT_EQ(Editor()->HasUnsavedEdits(), !c.saves);
        EXPECT_EQ(Editor()->EditList->Lines(), c.saves ? StoppingLines() : Lines());
        if (c.saves) {
            EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(StoppingLines()));
            // After saving anyway the note has an extra sentence pointing to the list check, so it
            // differs from SavedText.
            EXPECT_EQ(Editor()->SavedNote->text(),
                      QStringLiteral("Die Werte wurden gespeichert. \u201EListe prüfen\u201C "
                                     "zeigt, was an der Liste auffällt."));
        } else {
            EXPECT_FALSE(std::filesystem::exists(OwnListFile));
            EXPECT_FALSE(NoteShown());
            EXPECT_EQ(Editor()->StringGrid1->Cell(4, 7), QStringLiteral("-8"));
        }
    }
}

TEST_F(EditorSaving, ClosingWithAListThatStopsAGameSavesOnlyWhenBothQuestionsSaySo)
{
    MakeStoppingList([this](int col, int row, const QString& text) { Paste(col, row, text); });
    Dialogs::Recorded().clear();
    // Only the question about unsaved edits gets an answer. It is used up there, so the second
    // question counts as closed without one, and the whole closing is called off.
    Dialogs::SetNextAnswer(QStringLiteral("Speichern"));
    Zurueck();
    // The second question is closed: nothing is saved and the editor stays open with the edits.
    EXPECT_EQ(Dialogs::Recorded(), (QStringList{Question, StoppingQuestionText}));
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_FALSE(std::filesystem::exists(OwnListFile));
    EXPECT_TRUE(Editor()->HasUnsavedEdits());
}

TEST_F(EditorSaving, ListePruefenShowsTheCheckOfTheGridAsItStands)
{
    const QRect speichern = Editor()->Button2->geometry();
    MakeStoppingList([this](int col, int row, const QString& text) { Paste(col, row, text); });
    // The new name exists only in the grid. Finding it in the report below shows that the check
    // reads the cells as they stand and not the list last read or saved.
    Type(1, 7, QStringLiteral("Lager verkleinern"));
    QTest::mouseClick(Editor()->CheckButton, Qt::LeftButton);
    auto* window = Editor()->findChild<ListCheckWindow*>();
    // The window is looked up among the editor's children, and the test stops here if there is
    // none, since the following lines use the pointer.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->geometry()));
    const QString report = window->Report->toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("480 von 73.440 Spielen bleiben stehen.")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral(
        "\u201EName 1\u201C und danach \u201ELager verkleinern\u201C (480 Spiele mit diesen "
        "Maßnahmen)")))
        << report.toStdString();
    // Nothing was saved or asked, and the described controls keep their places.
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_FALSE(std::filesystem::exists(OwnListFile));
    EXPECT_EQ(speichern, QRect(824, 484, 73, 28));
    EXPECT_EQ(Editor()->Button3->geometry(), QRect(904, 484, 73, 28));
    EXPECT_FALSE(Editor()->CheckButton->geometry().intersects(Editor()->SavedNote->geometry()));
    EXPECT_FALSE(Editor()->CheckButton->geometry().intersects(Editor()->StringGrid1->geometry()));
    EXPECT_TRUE(Editor()->rect().contains(Editor()->CheckButton->geometry()));
}

// These amounts can be read as numbers, yet they are refused because the game would display them
// differently. A name that is empty or consists of blanks is refused with a message of its own.
TEST_F(EditorSaving, SpeichernRefusesAmountsTheGameWouldShowOtherwiseAndNamesWithoutText)
{
    // Shared by the amount cases, which differ only in the sentence before it. "123,45" has two
    // decimals but five digits, and "0,001" has few digits but three decimals, so the two limits
    // are tried separately.
    const QString range = QStringLiteral(
        "Das Spiel zeigt Beträge mit höchstens vier Ziffern, davon höchstens zwei nach dem "
        "Komma, also von -9999 bis 9999; diesen Betrag würde es anders zeigen, als er hier "
        "steht. Bitte gib zum Beispiel \"12,5\" oder \"-0,25\" ein.");
    struct Case
    {
        const char* name;
        int col, row;
        const char* text;
        QString message;
    } const cases[] = {
        {"five digits", 3, 2, "12345",
         QStringLiteral("Bei der Maßnahme 2 \"Name 2\" steht in der Spalte \"+/- m\" der Betrag "
                        "\"12345\". ") +
             range},
        {"five digits with decimals", 4, 3, "123,45",
         QStringLiteral("Bei der Maßnahme 3 \"Name 3\" steht in der Spalte \"+/- c\" der Betrag "
                        "\"123,45\". ") +
             range},
        {"three decimals", 5, 4, "0,001",
         QStringLiteral("Bei der Maßnahme 4 \"Name 4\" steht in der Spalte \"+/- v\" der Betrag "
                        "\"0,001\". ") +
             range},
        {"eleven digits", 5, 5, "99999999999",
         QStringLiteral("Bei der Maßnahme 5 \"Name 5\" steht in der Spalte \"+/- v\" der Betrag "
                        "\"99999999999\". ") +
             range},
        {"10000, shown as 1E4", 3, 6, "-10000",
         QStringLiteral("Bei der Maßnahme 6 \"Name 6\" steht in der Spalte \"+/- m\" der Betrag "
                        "\"-10000\". ") +
             range},
        {"an empty name", 1, 8, "",
         QStringLiteral("Die Maßnahme 8 hat keinen Namen; im Spiel bliebe ihr Feld leer. Bitte "
                        "gib in der Spalte \"Maßnahme\" einen Namen ein.")},
        {"a name of blanks", 1, 9, "   ",
         QStringLiteral("Die Maßnahme 9 hat keinen Namen; im Spiel bliebe ihr Feld leer. Bitte "
                        "gib in der Spalte \"Maßnahme\" einen Namen ein.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryWorkingDirectory caseFolder;
        WriteBytes(StandardListFile, ListBytes(Lines()));
        Werte();
        Paste(c.col, c.row, QString::fromLatin1(c.text));
        Dialogs::Recorded().clear();
        Speichern();
        EXPECT_EQ(Dialogs::Recorded(),
                  QStringList{QStringLiteral("message: Die Werte wurden nicht gespeichert.\n") +
                              c.message});
        EXPECT_FALSE(std::filesystem::exists(OwnListFile));
        // Neither the list nor the cell is corrected on the user's behalf: the list keeps its old
        // text and the cell the refused one.
        EXPECT_EQ(Editor()->EditList->Lines(), Lines());
        EXPECT_EQ(Editor()->StringGrid1->Cell(c.col, c.row), QString::fromLatin1(c.text));
    }
}

// Tries the edges of the range: "9999" and "99,99" use all four digits, "-0,01" both decimals.
// "1,50" and "1e3" are accepted too and reach the file in that spelling.
TEST_F(EditorSaving, SpeichernTakesEveryAmountTheGameShowsAsWritten)
{
    const char* amounts[] = {"9999", "-9999", "99,99", "-0,01", "999,9", "1,50", "0,5", "1e3"};
    auto lines = Lines();
    int n = 1;
    for (const char* amount : amounts) {
        Paste(5, n, QString::fromLatin1(amount));
        lines[VAmountLine(n++)] = amount;
    }
    // Amounts this large in the v column can upset c + v. The answer is ready in case the question
    // comes, and the test does not check whether it does.
    Dialogs::SetNextAnswer(QStringLiteral("Trotzdem speichern")); // where the list stops games
    Speichern();
    EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(lines));
    EXPECT_FALSE(Editor()->HasUnsavedEdits());
}

// Tries three ways of ending the program with five cases each. Where nothing was edited the
// program ends without a question; otherwise the answer decides as it does for "Zurück".
TEST_F(EditorSaving, EndingTheProgramWithUnsavedEditsAsksAsZurueckDoes)
{
    struct Case
    {
        const char* name;
        bool edited;
        const char* answer;
        bool ends;
        bool saves;
    } const cases[] = {
        {"nothing unsaved", false, "", true, false},
        {"Speichern", true, "Speichern", true, true},
        {"Verwerfen", true, "Verwerfen", true, false},
        {"Abbrechen", true, "Abbrechen", false, false},
        {"the box closed", true, "", false, false},
    };
    // The start screen's and the game window's ways to end the program.
    const struct
    {
        const char* name;
        std::function<bool()> end; // whether the program ended
    } ways[] = {
        {"the start screen closed",
         [this] {
             Start()->close();
             // For the start screen, still being visible is the sign that its closing was called
             // off.
             return !Start()->isVisible();
         }},
        // "Start" has hidden the start screen; the editor stays open beside the game.
        {"Ende",
         [this] {
             Start()->hide();
             return EndsTheProgram([this] { Game()->BitBtn3->click(); });
         }},
        {"the game window closed",
         [this] {
             Start()->hide();
             return EndsTheProgram([this] { Game()->close(); });
         }},
    };
    for (const auto& way : ways)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            TemporaryWorkingDirectory caseFolder;
            WriteBytes(StandardListFile, ListBytes(Lines()));
            // The game window is open with its board, as after "Start"; then "Werte".
            Game()->show();
            // The board may not be there as soon as show() returns, so the event loop runs until
            // the tile at index 17 has its label.
            ASSERT_TRUE(QTest::qWaitFor([this] { return Game()->Tiles[17].Label != nullptr; }));
            // Two of the ways hide the start screen, and Werte() has to activate it whenever the
            // editor is hidden, so it is shown again for each run.
            Start()->show();
            Werte();
            if (c.edited)
                Type(1, 3, QStringLiteral("Neu"));
            Dialogs::Recorded().clear();
            Dialogs::SetNextAnswer(QString::fromUtf8(c.answer));
            EXPECT_EQ(way.end(), c.ends);
            EXPECT_EQ(Dialogs::Recorded(), c.edited ? QStringList{Question} : QStringList{});
            EXPECT_EQ(std::filesystem::exists(OwnListFile), c.saves);
            // The same program serves all the runs. Both windows are hidden rather than closed, so
            // that tidying up raises no question about edits kept by "Abbrechen".
            Editor()->hide();
            Game()->hide();
        }
}

TEST(ListCheckReport, TellsACleanListInFewWordsAndShowsNamesAsWritten)
{
    // Measure n adds n to m; measure 3's name looks like markup. No game stops, every measure
    // moves the rate, none equals another.
    std::map<int, Amounts> amounts;
    // All the strings are in place before the next loop takes c_str() from them. A vector that
    // grows afterwards could move its strings and leave those pointers dangling.
    std::vector<std::string> numbers;
    for (int n = 1; n <= MeasureCount; ++n)
        numbers.push_back(std::to_string(n));
    for (int n = 1; n <= MeasureCount; ++n)
        amounts[n] = {numbers[std::size_t(n - 1)].c_str(), "0", "0"};
    const ListCheck check = CheckList(ListWith(amounts), ',');
    QStringList names = MeasureNames(ListWith(amounts));
    // Index 2 is measure 3, as the names count from 0.
    names[2] = QStringLiteral("<b>Drei</b> & mehr");
    QTextDocument document;
    // The report goes through the same step from HTML to text as on the screen. If the name were
    // put in without escaping, "<b>" would be taken for markup and be missing from the plain text.
    document.setHtml(ListCheckReport(check, names, ',', nullptr, false));
    const QString text = document.toPlainText();
    for (const char* part : {
             "Kein Spiel bleibt stehen: Jede Auswahl lässt sich in jeder Reihenfolge zu Ende "
             "spielen.",
             "Kein Spiel endet mit m \u2264 0, v \u2264 0 oder c + v \u2264 0.",
             "Jede Maßnahme verändert die Profitrate sichtbar, und keine zwei haben dieselben "
             "Beträge.",
             // 15 + 16 + 17 + 18 added to m = 2 over c + v = 10.
             "Beste Auswahl: \u201EName 15\u201C, \u201EName 16\u201C, \u201EName 17\u201C und "
             "\u201EName 18\u201C mit 680,00 %.",
             "Schlechteste Auswahl: \u201EName 1\u201C, \u201EName 2\u201C, \u201E<b>Drei</b> & "
             "mehr\u201C und \u201EName 4\u201C mit 0,00 %.",
             "Die Standardliste ist nicht zu finden, darum fehlt der Vergleich mit ihr.",
         })
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}

} // namespace
