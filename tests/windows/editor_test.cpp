// The values editor, driven by real key presses and clicks into the grid and its in-place editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "qt_printers.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "start/tform3.h"
#include "test_support.h"
#include "window_fixture.h"

namespace {

// Line i of a sample list: names, comments, then the m, c and v amounts; after line 90 extras.
std::string SampleLine(int i, const std::string& tag = "")
{
    // MeasureCount is the block length and n the 1-based measure within a block. With 18 measures,
    // i = 57 lies in block 3 with n = 4 and gives "99", while i = 89 lies in block 4 with n = 18
    // and gives "18,5".
    const int n = i % MeasureCount + 1;
    switch (i / MeasureCount) {
    case 0:
        return tag + "Name " + std::to_string(n);
    case 1:
        return tag + "Kommentar " + std::to_string(n);
    case 2:
        return std::to_string(n);
    case 3:
        // Measure 4 sets m and v to 0; with a large c of its own, no three other measures can
        // then take c + v to 0, so no order of picks stops a game and "Speichern" asks nothing.
        return n == 4 ? "99" : "-" + std::to_string(n);
    case 4:
        return std::to_string(n) + ",5";
    default:
        return "Zusatz " + std::to_string(i);
    }
}

// A count of 90 makes a complete list, a smaller one a list whose last lines are missing. The tag
// goes only into names and comments, so amounts are the same whatever the tag.
std::vector<std::string> SampleLines(int count, const std::string& tag = "")
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(SampleLine(i, tag));
    return lines;
}

// Fixture for the tests below. OpenWith writes a standard list, runs Werte and waits for the
// window to be active; ClickCell, ClickButton and Press then act as the user would, and Cell and
// EditListLines read back what the grid shows and what the list behind it holds. Those are two
// separate states: a cell can already hold new text while the list still has the old line.
class EditorWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Fixes the separator so that the keys accepted in amount columns do not depend on the
        // machine's locale.
        Editor()->DecimalSeparator = ',';
    }

    // findChild returns null when no child of that type has the object name, so a renamed widget
    // shows up as a null pointer here.
    StringGrid* Grid() { return Editor()->findChild<StringGrid*>(QStringLiteral("StringGrid1")); }
    QPushButton* Button(const char* name)
    {
        return Editor()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The start screen's "Werte": failures end in the error box.
    void Werte()
    {
        RunHandler([this] { Editor()->Werte(); });
    }
    // An own list in the working directory takes precedence over the standard list written here,
    // so the lines passed in only reach the grid while no own list exists. The ASSERTs leave this
    // helper only; the calling test runs on after a failure.
    void OpenWith(const std::vector<std::string>& standardLines)
    {
        WriteBytes(StandardListFile, ListBytes(standardLines));
        Werte();
        ASSERT_TRUE(Editor()->isVisible());
        // Key presses are sent to QApplication::focusWidget(), which is null as long as no window
        // of the program is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()));
    }
    // Cells are counted as the grid does, with headings in row 0 and numbers in column 0. The
    // model leaves both out, so cell (1, 1) is model index (0, 0), and a heading cell has no valid
    // index. The point is in viewport coordinates, which is why clicks go to the viewport.
    QPoint CellCentre(int col, int row)
    {
        return Grid()->visualRect(Grid()->model()->index(row - 1, col - 1)).center();
    }
    void ClickCell(int col, int row)
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(col, row));
    }
    void ClickButton(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // Keys go where the keyboard is: the in-place editor while one is open, else the grid.
    QWidget* KeyTarget()
    {
        QWidget* focus = QApplication::focusWidget();
        // Every key also checks that the keyboard focus agrees with the grid's editing state. As
        // the target is looked up again for each key, "{F2}5" sends F2 to the grid and the 5 to
        // the editor which F2 opened.
        EXPECT_EQ(focus,
                  Grid()->Editing() ? static_cast<QWidget*>(Grid()->InplaceEditor()) : Grid());
        return focus;
    }
    // Types a script: plain characters, and {Enter} {Esc} {Tab} {BackTab} {BS} {Del} {F2}
    // {Home} {End} {Left} {Down} {Ctrl+V} {Ctrl+X} {Ctrl+Z} for special keys.
    void Press(const QString& script)
    {
        // One named key of the script language. The names are compared exactly, including case.
        struct Special
        {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } const specials[] = {
            {"Enter", Qt::Key_Return, {}},
            {"Esc", Qt::Key_Escape, {}},
            {"Tab", Qt::Key_Tab, {}},
            {"BackTab", Qt::Key_Tab, Qt::ShiftModifier},
            {"BS", Qt::Key_Backspace, {}},
            {"Del", Qt::Key_Delete, {}},
            {"F2", Qt::Key_F2, {}},
            {"Home", Qt::Key_Home, {}},
            {"End", Qt::Key_End, {}},
            {"Left", Qt::Key_Left, {}},
            {"Down", Qt::Key_Down, {}},
            {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
            {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
            {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
        };
        // Walks the script by UTF-16 unit. A brace always starts a key name, so a script cannot
        // type a literal "{", and each one needs its closing brace.
        for (qsizetype i = 0; i < script.size(); ++i) {
            if (script.at(i) == u'{') {
                const qsizetype end = script.indexOf(u'}', i);
                const QString name = script.mid(i + 1, end - i - 1);
                bool found = false;
                for (const auto& special : specials) {
                    if (name == QLatin1String(special.name)) {
                        QTest::keyClick(KeyTarget(), special.key, special.modifiers);
                        found = true;
                    }
                }
                // A misspelled key name fails here instead of being skipped; the ASSERT ends
                // Press, not the test that called it.
                ASSERT_TRUE(found) << name.toStdString();
                // The loop's own increment then steps past the closing brace.
                i = end;
            } else if (script.at(i).unicode() < 0x80) {
                // ASCII characters have a key code that QTest can derive from the character; the
                // others, such as "ä", are sent below as an event that carries only the text.
                QTest::keyClick(KeyTarget(), script.at(i).toLatin1());
            } else {
                // One event goes out per UTF-16 unit, so a character stored as a surrogate pair
                // would arrive in two halves. The emoji test therefore inserts its text into the
                // editor directly.
                QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key_unknown,
                                    QString(script.at(i)), Qt::NoModifier);
            }
        }
    }
    // Drags the line after a header section (0-based) by the given pixels.
    void DragLineAfter(QHeaderView* header, int section, int by)
    {
        // The last pixel of the section lies within the zone where the header lets a section be
        // resized. Sections leave out the fixed row and column, so section 1 of the horizontal
        // header is grid column 2.
        const int edge =
            header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
        const bool across = header->orientation() == Qt::Horizontal;
        const QPoint from = across ? QPoint(edge, 5) : QPoint(5, edge);
        const QPoint to = from + (across ? QPoint(by, 0) : QPoint(0, by));
        // The header resizes by the distance between press and move, so the section changes by
        // exactly the given pixels: 496 wide, dragged by -200, leaves 296.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), to);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    }
    std::string Cell(int col, int row) { return Grid()->Cell(col, row).toStdString(); }
    // Needs a list to be there: EditList is null after "Zurück" until the next Werte.
    std::vector<std::string> EditListLines() { return Editor()->EditList->Lines(); }
};

TEST_F(EditorWindow, IsLaidOutAsDesigned)
{
    EXPECT_EQ(Editor()->windowTitle(),
              QStringLiteral("Hier können Änderungen der Werte für das Spiel eingegeben werden"));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(Editor()->minimumSize(), QSize(979, 515));
    EXPECT_EQ(Editor()->maximumSize(), QSize(979, 515));
    EXPECT_EQ(Editor()->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_FALSE(Editor()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Editor()->windowFlags() & Qt::WindowMinimizeButtonHint);
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->geometry(), QRect(0, 0, 979, 481));
    // Both counts include the headings: five fields plus the number column, and 18 measures plus
    // the heading row.
    EXPECT_EQ(Grid()->ColCount(), 6);
    EXPECT_EQ(Grid()->RowCount(), 19);
    ASSERT_NE(Button("Button2"), nullptr);
    ASSERT_NE(Button("Button3"), nullptr);
    EXPECT_EQ(Button("Button2")->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(Button("Button2")->geometry(), QRect(824, 484, 73, 28));
    EXPECT_EQ(Button("Button3")->text(), QStringLiteral("Zurück"));
    EXPECT_EQ(Button("Button3")->geometry(), QRect(904, 484, 73, 28));

    // Tab order: grid, Speichern, Zurück (the grid's own parts in between do not take Tab).
    QStringList order;
    // The focus chain is a ring, so the walk ends when it is back at the grid. Only direct
    // children of the editor that accept Tab are collected, in the order in which they are met.
    for (QWidget* w = Grid()->nextInFocusChain(); w != Grid(); w = w->nextInFocusChain()) {
        if (w->parentWidget() == Editor() && (w->focusPolicy() & Qt::TabFocus))
            order << w->objectName();
    }
    // "Liste prüfen" comes after them.
    EXPECT_EQ(order, (QStringList{"Button2", "Button3", "CheckButton"}));
}

TEST_F(EditorWindow, WerteReadsTheChosenListOrFailsWithoutShowing)
{
    struct Case
    {
        const char* name;
        // nullopt means that the file does not exist, an empty string that it exists with no
        // content. The two end differently: a missing own list falls back to the standard list, an
        // empty one is chosen and then fails on its first line.
        std::optional<std::string> own;
        std::optional<std::string> standard;
        const char* error; // recorded error box, "" for none
        const char* firstName;
        int lineCount;
    } const cases[] = {
        {"the own list wins", ListBytes(SampleLines(90, "Eigen ")), ListBytes(SampleLines(90)), "",
         "Eigen Name 1", 90},
        {"only the standard list", std::nullopt, ListBytes(SampleLines(90)), "", "Name 1", 90},
        {"only the own list", ListBytes(SampleLines(90, "Eigen ")), std::nullopt, "",
         "Eigen Name 1", 90},
        {"neither list", std::nullopt, std::nullopt, "Cannot open file standardliste.txt.", "", 0},
        {"an empty own list is used", std::string(), ListBytes(SampleLines(90)),
         "List index out of bounds (0)", "", 0},
        {"95 lines", std::nullopt, ListBytes(SampleLines(95)), "", "Name 1", 95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a list written for one case cannot be picked up by
        // the next.
        TemporaryWorkingDirectory caseFolder;
        Dialogs::Recorded().clear();
        // Hidden first, so that a visible window afterwards is the work of this Werte and not left
        // from the case before.
        Editor()->hide();
        if (c.own)
            WriteBytes(OwnListFile, *c.own);
        if (c.standard)
            WriteBytes(StandardListFile, *c.standard);
        Werte();
        const bool fails = *c.error != '\0';
        EXPECT_EQ(Dialogs::Recorded(),
                  fails ? QStringList{QStringLiteral("error: ") + QString::fromUtf8(c.error)}
                        : QStringList{});
        EXPECT_EQ(Editor()->isVisible(), !fails);
        ASSERT_TRUE(Editor()->EditList); // a fresh list even when the read fails
        EXPECT_EQ(Editor()->EditList->Count(), c.lineCount);
        if (!fails) {
            EXPECT_EQ(Cell(1, 1), c.firstName);
        }
    }
}

TEST_F(EditorWindow, WerteFillsEveryCellWithNumbersAndHeadings)
{
    auto lines = SampleLines(90);
    lines[NameLine(7)] = "Löhne & Gehälter";
    lines[CommentLine(18)] = "Ein Kommentar, der länger ist als die Spalte breit ist, wird "
                             "nicht umbrochen und nicht gekürzt, sondern am Rand abgeschnitten.";
    // The literals above are UTF-8, while the list is read as single bytes. For the umlauts and
    // the sharp s used here Latin-1 and Windows-1252 have the same codes, so toLatin1 gives the
    // right bytes.
    for (auto& line : lines)
        line = QString::fromUtf8(line).toLatin1().toStdString(); // the file is Windows-1252
    OpenWith(lines);

    const char* headings[] = {"", "Maßnahme", "Kommentar", "+/- m", "+/- c", "+/- v"};
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(Cell(col, 0), headings[col]);
    for (int n = 1; n <= MeasureCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Cell(0, n), std::to_string(n));
        // Names and comments are compared as QString because the fixture's Cell returns UTF-8,
        // which would not match the single-byte umlauts in lines. The amounts are plain ASCII and
        // can be compared directly.
        EXPECT_EQ(Grid()->Cell(1, n), QString::fromLatin1(lines[NameLine(n)]));
        EXPECT_EQ(Grid()->Cell(2, n), QString::fromLatin1(lines[CommentLine(n)]));
        EXPECT_EQ(Cell(3, n), lines[MAmountLine(n)]);
        EXPECT_EQ(Cell(4, n), lines[CAmountLine(n)]);
        EXPECT_EQ(Cell(5, n), lines[VAmountLine(n)]);
    }
    EXPECT_EQ(Grid()->Cell(1, 7), QStringLiteral("Löhne & Gehälter"));
    EXPECT_EQ(Grid()->Col(), 1);
    EXPECT_EQ(Grid()->Row(), 1);
}

TEST_F(EditorWindow, ACellShowsItsWholeTextAsItsTooltip)
{
    auto lines = SampleLines(90);
    // "\xE4" is the single byte for "ä" in Windows-1252. The escape ends there because the
    // following "n" is not a hexadecimal digit.
    const std::string comment = "Ein Kommentar, der l\xE4nger ist als die Spalte breit ist, steht "
                                "ganz im Tooltip der Zelle.";
    lines[CommentLine(18)] = comment;
    OpenWith(lines);
    const auto tipAt = [this](int col, int row) {
        // The help event is sent straight to the viewport, so the test does not have to hover and
        // wait. A cell without a tooltip yields an empty string.
        QHelpEvent help(QEvent::ToolTip, CellCentre(col, row),
                        Grid()->viewport()->mapToGlobal(CellCentre(col, row)));
        QApplication::sendEvent(Grid()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const struct
    {
        const char* name;
        int col, row;
        QString tip;
    } cells[] = {
        {"a long comment", 2, 18, QString::fromLatin1(comment)},
        {"a name", 1, 3, Grid()->Cell(1, 3)},
        {"an amount", 3, 3, Grid()->Cell(3, 3)},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        EXPECT_EQ(tipAt(cell.col, cell.row), cell.tip);
    }
    // The tooltip follows the text as it is edited.
    Grid()->SetCell(2, 18, QStringLiteral("Neu"));
    EXPECT_EQ(tipAt(2, 18), "Neu");
    // The tooltip belongs to the whole application and would otherwise stay on the screen after
    // this test.
    QToolTip::hideText();
}

TEST_F(EditorWindow, WerteFailsAtTheFirstMissingLineOfAShortList)
{
    OpenWith(SampleLines(90, "Alt "));
    Editor()->hide();
    WriteBytes(StandardListFile, ListBytes(SampleLines(89, "Neu ")));
    Werte();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{"error: List index out of bounds (89)"});
    EXPECT_FALSE(Editor()->isVisible());
    // Filled row by row up to the c amount of row 18; the v amount of row 18 is the old one.
    EXPECT_EQ(Cell(1, 18), "Neu Name 18");
    EXPECT_EQ(Cell(4, 18), "-18");
    EXPECT_EQ(Cell(5, 18), SampleLine(VAmountLine(18)));
    EXPECT_EQ(Editor()->EditList->Count(), 89);
}

TEST_F(EditorWindow, WerteWhileOpenRefillsAndAFailureLeavesItOpen)
{
    OpenWith(SampleLines(90));
    // The click only makes the cell current. The first typed character then opens the editor and
    // replaces the old name, and Enter closes it.
    ClickCell(1, 2);
    Press("Geändert{Enter}");
    EXPECT_EQ(Grid()->Cell(1, 2), QStringLiteral("Geändert"));

    Werte(); // unsaved edits are lost
    EXPECT_EQ(Cell(1, 2), "Name 2");
    EXPECT_TRUE(Editor()->isVisible());

    std::filesystem::remove(StandardListFile);
    Werte();
    // The failed read leaves the cells alone, so the grid still shows the values of the earlier,
    // successful Werte.
    EXPECT_EQ(Dialogs::Recorded(), QStringList{"error: Cannot open file standardliste.txt."});
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Cell(1, 2), "Name 2");
}

TEST_F(EditorWindow, SpeichernAfterAFailedWerteWritesNothing)
{
    OpenWith(SampleLines(90));
    WriteBytes(StandardListFile, ListBytes(SampleLines(60)));
    Werte(); // fails at the v amount of row 1; the editor stays open
    ClickButton("Button2");
    // The first box comes from Werte, the second from "Speichern", which meets the same missing
    // line when it puts the cells back into the short list. It stops there, before the own list is
    // created.
    EXPECT_EQ(Dialogs::Recorded(), (QStringList{"error: List index out of bounds (72)",
                                                "error: List index out of bounds (72)"}));
    EXPECT_FALSE(std::filesystem::exists(OwnListFile));
}

TEST_F(EditorWindow, OpensCentredAndLaterWhereTheUserLeftIt)
{
    OpenWith(SampleLines(90));
    // Both centres are rounded to whole pixels, hence the tolerance of one below.
    const QPoint offCentre =
        Editor()->frameGeometry().center() - Editor()->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 1); // the frame, title bar included, is centred
    Editor()->move(30, 40);
    // Nothing was edited, so "Zurück" closes without needing an answer. The position must survive
    // the hiding and the second Werte, which centres the window only on its first opening.
    ClickButton("Button3");
    Werte();
    EXPECT_EQ(Editor()->pos(), QPoint(30, 40));
}

TEST_F(EditorWindow, WerteBringsAMinimisedEditorBack)
{
    OpenWith(SampleLines(90));
    Editor()->showMinimized();
    ASSERT_TRUE(Editor()->isMinimized());
    Werte();
    // This is the check that counts: Qt regards a minimised window as visible, so isVisible alone
    // would also hold if Werte had done nothing.
    EXPECT_FALSE(Editor()->isMinimized());
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

TEST_F(EditorWindow, WerteResetsColumnWidthsButKeepsRowHeights)
{
    OpenWith(SampleLines(90));
    // Together the columns take 970 of the grid's 979 pixels, and 19 rows of 24 take 456 of its
    // 481. That is why neither scroll bar has a range.
    const int widths[] = {16, 350, 496, 36, 36, 36};
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(Grid()->ColWidth(col), widths[col]);
    for (int row = 0; row < 19; ++row)
        EXPECT_EQ(Grid()->RowHeight(row), 24);
    // Everything fits: no scrolling.
    QCoreApplication::processEvents();
    // The pending events are processed first because the scroll ranges are only brought up to date
    // with the layout.
    EXPECT_EQ(Grid()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(Grid()->verticalScrollBar()->maximum(), 0);

    // The user drags the lines between headings and between row numbers.
    DragLineAfter(Grid()->horizontalHeader(), 1, -200); // "Kommentar"
    DragLineAfter(Grid()->horizontalHeader(), 3, 40);   // "+/- c"
    DragLineAfter(Grid()->verticalHeader(), 4, 16);     // row 5
    EXPECT_EQ(Grid()->ColWidth(2), 296);
    EXPECT_EQ(Grid()->ColWidth(4), 76);
    EXPECT_EQ(Grid()->RowHeight(5), 40);
    // The same Werte treats the two changes differently: columns 2 and 4 return to their designed
    // widths, row 5 stays 40 high.
    Werte();
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(Grid()->ColWidth(col), widths[col]);
    EXPECT_EQ(Grid()->RowHeight(5), 40);
}

TEST_F(EditorWindow, EditingStartsByClickF2EnterOrTypingWithTheTextSelected)
{
    OpenWith(SampleLines(90));
    ClickCell(2, 3); // not yet current: only moves there
    EXPECT_EQ(Grid()->Col(), 2);
    EXPECT_EQ(Grid()->Row(), 3);
    EXPECT_FALSE(Grid()->Editing());
    ClickCell(2, 3); // the current cell: edits it
    ASSERT_TRUE(Grid()->Editing());
    EXPECT_EQ(Grid()->InplaceEditor()->selectedText(), QStringLiteral("Kommentar 3"));

    Press("{Down}"); // moving ends editing
    EXPECT_FALSE(Grid()->Editing());
    EXPECT_EQ(Grid()->Row(), 4);

    Press("{F2}");
    ASSERT_TRUE(Grid()->Editing());
    EXPECT_EQ(Grid()->InplaceEditor()->selectedText(), QStringLiteral("Kommentar 4"));
    // End drops the selection first; without it the typed text would replace "Kommentar 4" instead
    // of following it.
    Press("{End} neu");
    EXPECT_EQ(Cell(2, 4), "Kommentar 4 neu"); // the cell follows the editor at once
    // The cell already held the new text, so Escape has to put back what was there when editing
    // began, not merely close the editor.
    Press("{Esc}");
    EXPECT_FALSE(Grid()->Editing());
    EXPECT_EQ(Cell(2, 4), "Kommentar 4");
}

TEST_F(EditorWindow, LeavingTheWindowWhileEditingKeepsTextAndKeyboardInTheGrid)
{
    OpenWith(SampleLines(90));
    Grid()->SetCurrent(1, 4);
    Press("Halb");
    Start()->show();
    Start()->activateWindow();
    // Activating another window takes the focus from the in-place editor. This ends the editing
    // but keeps the text, unlike Escape.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Start()));
    EXPECT_FALSE(Grid()->Editing());
    EXPECT_EQ(Cell(1, 4), "Halb");

    Editor()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()));
    // The focus must come back to the grid itself, as the in-place editor that had it is closed.
    // The Tab that follows shows that the grid really receives keys.
    EXPECT_EQ(QApplication::focusWidget(), Grid());
    Press("{Tab}");
    EXPECT_EQ(Grid()->Col(), 2);
}

TEST_F(EditorWindow, TabAndShiftTabWalkAllCellsAndWrap)
{
    OpenWith(SampleLines(90));
    // Only the editable cells, columns 1 to 5 and rows 1 to 18, are part of the walk; headings and
    // row numbers are skipped.
    struct Case
    {
        const char* name;
        int col, row;
        const char* keys;
        int wantCol, wantRow;
    } const cases[] = {
        {"Tab to the right", 1, 1, "{Tab}", 2, 1},
        {"Tab from the row's end to the next row", 5, 1, "{Tab}", 1, 2},
        {"Tab from the last cell to the first", 5, 18, "{Tab}", 1, 1},
        {"Shift+Tab from the first cell to the last", 1, 1, "{BackTab}", 5, 18},
        {"Shift+Tab from a row's start to the row above", 1, 7, "{BackTab}", 5, 6},
        {"Tab while editing ends editing and moves", 3, 9, "{F2}5{Tab}", 4, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid()->SetCurrent(c.col, c.row);
        Press(QString::fromLatin1(c.keys));
        EXPECT_EQ(Grid()->Col(), c.wantCol);
        EXPECT_EQ(Grid()->Row(), c.wantRow);
        EXPECT_FALSE(Grid()->Editing());
    }
    // F2 selected the old "9", so the 5 replaced it, and the Tab that ended the editing kept the
    // new text.
    EXPECT_EQ(Cell(3, 9), "5");
    // Tab never hands the keyboard on to the buttons.
    EXPECT_TRUE(Grid()->hasFocus());
}

// Each case starts in row 3, where the amounts are "3", "-3" and "3,5". Two examples:
// "{F2}{Home}7{End}8{Left}9" on "3" goes through "73" and "738" to "7398";
// "{F2}{End}{BS}{Home}{Del}" on "3,5" first leaves "3," and then ",". Only the characters are
// checked while typing, not whether they form a number, so "1-,,-2" is accepted.
TEST_F(EditorWindow, AmountColumnsTakeOnlyDigitsMinusSeparatorAndBackspace)
{
    struct Case
    {
        const char* name;
        int col;
        const char* keys;
        const char* text; // the cell's text afterwards
        bool editing;
        // Left out by every case except the two with a point locale.
        char separator = ',';
    } const cases[] = {
        {"a letter only starts editing", 3, "a", "3", true},
        {"a blank only starts editing", 4, " ", "-3", true},
        {"a full stop is typed as the comma", 5, ".", ",", true},
        {"digits, comma and minus replace the text", 3, "-1,5", "-1,5", true},
        {"in any order", 4, "1-,,-2", "1-,,-2", true},
        {"rejected keys in between are lost", 5, "1x2 3;4", "1234", true},
        {"backspace on a current cell empties it", 3, "{BS}", "", true},
        {"backspace and Delete while editing", 5, "{F2}{End}{BS}{Home}{Del}", ",", true},
        {"arrows, Home and End move in the editor", 3, "{F2}{Home}7{End}8{Left}9", "7398", true},
        {"Delete on a current cell does nothing", 3, "{Del}", "3", false},
        {"Enter does not start editing", 4, "{Enter}", "-3", false},
        {"Enter does not end editing", 4, "{F2}{Enter}", "-3", true},
        {"Ctrl+V pastes nothing on a current cell", 3, "{Ctrl+V}", "3", false},
        {"Ctrl+V pastes nothing in the editor", 3, "{F2}{End}{Ctrl+V}", "3", true},
        {"Ctrl+X cuts nothing", 5, "{F2}{Ctrl+X}", "3,5", true},
        {"Ctrl+Z undoes nothing", 5, "{F2}{End}{BS}{Ctrl+Z}", "3,", true},
        {"Escape still takes the text back", 4, "12{Esc}", "-3", false},
        {"a point locale takes the full stop", 3, "1.5", "1.5", true, '.'},
        {"and types the comma as the full stop", 3, "1,5", "1.5", true, '.'},
        {"names take every character", 1, "a.b, -c!", "a.b, -c!", true},
        {"comments take every character", 2, "x.y;z", "x.y;z", true},
        {"Enter starts editing a name", 1, "{Enter}", "Name 3", true},
        {"and a second Enter ends it", 1, "{Enter}{Enter}", "Name 3", false},
        {"Enter ends editing a comment", 2, "{F2}{End}.{Enter}", "Kommentar 3.", false},
        {"Ctrl+V pastes into a name", 1, "{F2}{End}{Ctrl+V}", "Name 3XYZ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryWorkingDirectory caseFolder;
        // Loads the sample list anew, so each case begins with unchanged cells whatever the
        // previous one typed.
        OpenWith(SampleLines(90));
        Editor()->DecimalSeparator = c.separator;
        // Text that would show if a paste got through: the name case ends with "XYZ" added, the
        // amount cases must not.
        QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
        Grid()->SetCurrent(c.col, 3);
        Press(QString::fromLatin1(c.keys));
        EXPECT_EQ(Cell(c.col, 3), c.text);
        EXPECT_EQ(Grid()->Editing(), c.editing);
        EXPECT_EQ(Grid()->Col(), c.col);
        // Many cases leave the editor open on purpose; it is closed here so that the next case
        // starts from the grid.
        Grid()->EndEditing();
    }
}

TEST_F(EditorWindow, SpeichernCreatesThenOverwritesTheOwnList)
{
    auto lines = SampleLines(95);
    OpenWith(lines);
    Grid()->SetCurrent(1, 2);
    // The two Tabs lead from the name over the comment to the m amount. Enter does not end editing
    // in an amount column, so the editor is still open when "Speichern" is clicked, and its text
    // must be saved all the same.
    Press("Neuer Name{Tab}{Tab}-2,25{Enter}");
    ClickButton("Button2");
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    lines[NameLine(2)] = "Neuer Name";
    lines[MAmountLine(2)] = "-2,25";
    EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(lines)); // 90 edited lines, 5 extra unchanged
    EXPECT_EQ(ReadBytes(StandardListFile), ListBytes(SampleLines(95)));
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(EditListLines(), lines);

    // (v up by 27 where c is down by 18: c + v still only grows, and no game stops.)
    Grid()->SetCurrent(5, 18);
    // Backspace on a current cell empties it and opens the editor, so "27" replaces "18,5" as a
    // whole.
    Press("{BS}27{Enter}");
    ClickButton("Button2");
    lines[VAmountLine(18)] = "27";
    EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(lines));
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
}

TEST_F(EditorWindow, SpeichernDuringInPlaceEditingSavesTheTextAsTyped)
{
    OpenWith(SampleLines(90));
    Grid()->SetCurrent(2, 5);
    Press("Halb getipp");
    ASSERT_TRUE(Grid()->Editing());
    ClickButton("Button2");
    auto lines = SampleLines(90);
    lines[CommentLine(5)] = "Halb getipp";
    EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(lines));
    // Editing goes on where it was.
    EXPECT_TRUE(Grid()->Editing());
    // The letter lands at the end, so the click on "Speichern" neither moved the cursor nor
    // selected the text again.
    Press("t");
    EXPECT_EQ(Cell(2, 5), "Halb getippt");
}

TEST_F(EditorWindow, Windows1252BytesComeBackUnchanged)
{
    // Every byte but CR, LF and NUL, in names and comments; the five undefined bytes included.
    std::string all;
    // The string comes to 253 bytes: 255 values from 1 on, less CR and LF, which would split the
    // line in the file.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all += static_cast<char>(b);
    }
    auto lines = SampleLines(90);
    for (int n = 1; n <= MeasureCount; ++n) {
        // Eighteen slices of 14 bytes cover 252 of the 253, so byte 0xFF occurs only in the
        // comments, which hold the whole string.
        lines[NameLine(n)] = all.substr((n - 1) * 14, 14);
        lines[CommentLine(n)] = all + std::to_string(n);
    }
    OpenWith(lines);
    // Name 10 starts at offset 126, which is byte 0x81 because the two line end bytes are left
    // out. Windows-1252 has no character for 0x81; it appears as U+0081 so that saving can turn it
    // back into the same byte.
    EXPECT_EQ(Grid()->Cell(1, 10).left(4), QStringLiteral("\u0081\u201a\u0192\u201e")); // 81..84
    ClickButton("Button2");
    EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(lines));

    // Typed Windows-1252 characters are stored as their bytes.
    Grid()->SetCurrent(1, 1);
    Press(QStringLiteral("€ äß „ok“"));
    Press("{Enter}");
    ClickButton("Button2");
    EXPECT_EQ(Editor()->EditList->Line(NameLine(1)), "\x80 \xE4\xDF \x84ok\x93");
}

TEST_F(EditorWindow, SpeichernRefusesCharactersTheListCannotHold)
{
    struct Case
    {
        const char* name;
        int col, row;
        // Exactly one of typed and pasted is filled in each case; the empty one is skipped below.
        QString typed;  // typed into the editor
        QString pasted; // inserted as a paste would
        // How the message names the character. A line end has no visible form, so only its code is
        // given.
        const char* shown;
    } const cases[] = {
        {"a Greek letter typed", 2, 2, QStringLiteral("Ω"), {}, "\"Ω\" (U+03A9)"},
        {"an emoji pasted", 1, 18, {}, QStringLiteral("Gut 😀"), "\"😀\" (U+1F600)"},
        {"a line end pasted", 3, 7, {}, QStringLiteral("1\n2"), "U+000A"},
    };
    const char* headings[] = {"", "Maßnahme", "Kommentar", "+/- m"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryWorkingDirectory caseFolder;
        Dialogs::Recorded().clear();
        // A recognisable own list is on disk before the attempt, so the test can tell a refused
        // save from one that wrote the file anew.
        const auto saved = ListBytes(SampleLines(90, "Alt "));
        WriteBytes(OwnListFile, saved);
        Werte();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()));
        Grid()->SetCurrent(c.col, c.row);
        Press("{F2}{End}");
        if (!c.typed.isEmpty())
            Press(c.typed);
        // insert puts the text into the editor without key presses, which is how a line end gets
        // into an amount cell that takes only digits, minus and separator from the keyboard.
        if (!c.pasted.isEmpty())
            Grid()->InplaceEditor()->insert(c.pasted);
        // Taken before the save is tried, to check afterwards that the refusal left the cell's
        // text as it was.
        const QString cell = Grid()->Cell(c.col, c.row);
        Press("{Enter}");
        ClickButton("Button2");

        // An ASSERT, because front() on an empty list would be undefined.
        ASSERT_EQ(Dialogs::Recorded().size(), 1);
        EXPECT_EQ(Dialogs::Recorded().front(),
                  QStringLiteral("message: Die Werte wurden nicht gespeichert.\nIn Zeile %1, "
                                 "Spalte \"%2\" steht das Zeichen %3, das in der Liste nicht "
                                 "gespeichert werden kann. Bitte ändere den Text.")
                      .arg(c.row)
                      .arg(QString::fromUtf8(headings[c.col]), QString::fromUtf8(c.shown)));
        EXPECT_EQ(ReadBytes(OwnListFile), saved);
        EXPECT_EQ(EditListLines(), SampleLines(90, "Alt ")); // nothing half written back
        EXPECT_EQ(Grid()->Cell(c.col, c.row), cell);
        EXPECT_TRUE(Editor()->isVisible());
    }
}

TEST_F(EditorWindow, AFailedSaveIsReportedAndKeepsTheEdits)
{
    OpenWith(SampleLines(90));
    // A directory of the same name makes creating the file fail.
    std::filesystem::create_directory(OwnListFile); // cannot be written
    Grid()->SetCurrent(1, 1);
    Press("Neu{Enter}");
    ClickButton("Button2");
    EXPECT_EQ(Dialogs::Recorded(), QStringList{"error: Cannot create file eigenliste.txt."});
    // The cells are copied into the list before the file is written, so the list has the edit
    // although nothing reached the disk. This differs from a refused character, where the list
    // stays unchanged as well.
    EXPECT_EQ(Editor()->EditList->Line(NameLine(1)), "Neu");
    EXPECT_EQ(Cell(1, 1), "Neu");
    EXPECT_TRUE(Editor()->isVisible());
}

TEST_F(EditorWindow, ZurueckReleasesTheListAndWerteBringsAFreshOne)
{
    OpenWith(SampleLines(90));
    Grid()->SetCurrent(1, 1);
    Press("Verworfen{Enter}");
    // Must be set before the click, because the question about unsaved changes is asked and
    // answered while the click is being handled.
    Dialogs::SetNextAnswer(QStringLiteral("Verwerfen"));
    ClickButton("Button3");
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(Editor()->EditList);
    EXPECT_FALSE(std::filesystem::exists(OwnListFile));

    Werte();
    EXPECT_TRUE(Editor()->isVisible());
    ASSERT_TRUE(Editor()->EditList);
    EXPECT_EQ(EditListLines(), SampleLines(90));
    EXPECT_EQ(Cell(1, 1), "Name 1");
    // Saving right after the reopening proves that the discarded name survived neither in the grid
    // nor in the list.
    ClickButton("Button2");
    EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(SampleLines(90)));
}

TEST_F(EditorWindow, TitleBarCloseHidesAndKeepsTheList)
{
    OpenWith(SampleLines(90));
    Start()->hide(); // the editor is the last window open
    // Kept only to compare addresses: after closing, the editor must still own this same list
    // object, whereas "Zurück" releases it.
    const MeasureList* list = Editor()->EditList.get();
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    // Closed from within the running program, where the last window's close would end it.
    QTimer::singleShot(0, qApp, [this] {
        Editor()->close();
        // Queued from inside the first call, so it runs after the close has been handled, and
        // exec() returns even though closing the editor does not end the program.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Editor()->EditList.get(), list);
    EXPECT_EQ(lastWindowClosed.count(), 0); // the program does not end
    Werte();
    EXPECT_TRUE(Editor()->isVisible());
}

TEST_F(EditorWindow, DecimalSeparatorFollowsALocaleChange)
{
    // A value no locale is expected to use, so the check below can only hold if the event replaced
    // it.
    Editor()->DecimalSeparator = '#';
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Editor(), &change);
    EXPECT_EQ(Editor()->DecimalSeparator, SystemDecimalSeparator());
}

} // namespace

TEST_F(EditorWindow, ACellTooLongToEditIsRefusedWithAMessageAndSavedWhole)
{
    // A comment of half a megabyte (a list file holds at most 1 MB), and texts just within and
    // just beyond the limit.
    std::vector<std::string> lines = SampleLines(95);
    // 1 << 19 is 524288 characters, the "524.288" of the message. The next two lines straddle the
    // limit of 10,000: a name of exactly that length, which can still be edited, and a comment one
    // longer, which cannot.
    lines[CommentLine(1)] = std::string(1 << 19, 'x');
    lines[NameLine(2)] = std::string(StringGrid::EditableLength, 'n');
    lines[CommentLine(2)] = std::string(StringGrid::EditableLength + 1, 'k');
    OpenWith(lines);

    const struct
    {
        const char* what;
        // Takes the cell because the two mouse triggers need a position; the key triggers act on
        // the current cell and ignore it.
        std::function<void(int col, int row)> start;
    } triggers[] = {
        {"a click on the current cell",
         [this](int col, int row) {
             ClickCell(col, row);
         }},
        {"F2",
         [this](int, int) {
             Press("{F2}");
         }},
        {"Enter",
         [this](int, int) {
             Press("{Enter}");
         }},
        {"a typed letter",
         [this](int, int) {
             Press("a");
         }},
        {"a double click",
         [this](int col, int row) {
             QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(col, row));
         }},
    };
    const struct
    {
        int col;
        int row;
        const char* length; // as the message gives it
    } cells[] = {{2, 1, "524.288"}, {2, 2, "10.001"}};
    for (const auto& cell : cells) {
        for (const auto& trigger : triggers) {
            SCOPED_TRACE(std::string(trigger.what) + " on a cell of " + cell.length);
            // The cell has to be current first, since a click on any other cell would only move
            // there and never try to edit.
            Grid()->SetCurrent(cell.col, cell.row);
            Dialogs::Recorded().clear();
            trigger.start(cell.col, cell.row);
            EXPECT_FALSE(Grid()->Editing());
            // At least one message must come. Their number is left open, but each one recorded has
            // to be exactly this text.
            ASSERT_FALSE(Dialogs::Recorded().isEmpty());
            for (const QString& entry : Dialogs::Recorded())
                EXPECT_EQ(entry, QStringLiteral("message: Der Text dieser Zelle ist mit %1 "
                                                "Zeichen zu lang, um ihn hier zu bearbeiten (bis "
                                                "10.000 Zeichen geht es).\nEr bleibt unverändert "
                                                "und wird beim Speichern vollständig übernommen.")
                                     .arg(QLatin1String(cell.length)));
            // Both cells are in the comment column, so the comment line of the row is the expected
            // text.
            EXPECT_EQ(Cell(cell.col, cell.row), lines[CommentLine(cell.row)]);
        }
    }

    // Up to the limit the editor opens as on any cell.
    Dialogs::Recorded().clear();
    Grid()->SetCurrent(1, 2);
    Press("{F2}");
    ASSERT_TRUE(Grid()->Editing());
    EXPECT_EQ(Grid()->InplaceEditor()->text().size(), StringGrid::EditableLength);
    Press("{Esc}");
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});

    // Nothing was lost: the long texts are saved whole, with the edit made beside them.
    Grid()->SetCurrent(1, 1);
    Press("Neu{Enter}");
    ClickButton("Button2");
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    lines[NameLine(1)] = "Neu";
    // Compared inside EXPECT_TRUE, so a failure reports just "false" rather than printing two
    // files of more than half a megabyte.
    EXPECT_TRUE(ReadBytes(OwnListFile) == ListBytes(lines));
}
