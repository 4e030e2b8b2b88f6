// The game window driven like a player does: clicks and keys on the widgets, offscreen.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "game_window_fixture.h"
#include "list_builders.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "start/tform3.h"
#include "test_support.h"
#include "window_test_support.h"

// Compares the window with a table of its controls, then the tiles with the formula of their grid,
// then the Tab order. Names of objects are part of the contract, as the controls are looked up by
// them.
TEST_F(GameWindow, ShowsEveryControlOfTheLayout)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();

    EXPECT_EQ(Game()->windowTitle(), "Jagd nach der Profitrate");
    EXPECT_EQ(Game()->size(), QSize(794, 517));
    // Equal minimum and maximum mean that the window cannot be resized, which the fixed positions
    // below rely on.
    EXPECT_EQ(Game()->minimumSize(), Game()->maximumSize());
    EXPECT_EQ(Game()->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    const QRect available = Game()->screen()->availableGeometry();
    // The centre may be off by up to two pixels in all, since halving odd sizes rounds.
    EXPECT_LE((Game()->frameGeometry().center() - available.center()).manhattanLength(), 2);

    const struct
    {
        const char* name;
        QRect geometry;
        const char* family; // empty: not checked
        int pixels;
        const char* text;
    } controls[] = {
        {"BitBtn2", {632, 8, 153, 33}, "Arial", 16, "Neues Spiel"},
        {"BitBtn3", {632, 480, 153, 33}, "Arial", 16, "Ende"},
        {"StaticText1", {632, 108, 66, 20}, "MS Sans Serif", 13, "Highscore"},
        {"ListBox1", {632, 128, 153, 345}, "MS Sans Serif", 13, ""},
        {"Edit1", {632, 74, 153, 24}, "MS Sans Serif", 13, ""},
        {"StaticText2", {632, 52, 120, 20}, "MS Sans Serif", 13, "Name des Spielers"},
        {"Panel1",
         {4, 480, 613, 33},
         "MS Sans Serif",
         13,
         " Beginne ein Spiel, indem du auf \"Neues Spiel\" klickst."},
        {"Panel2", {4, 376, 97, 41}, "Arial Black", 16, "Profitrate:"},
        {"Panel3", {112, 396, 345, 3}, "", 0, ""},
        {"Panel4", {112, 352, 345, 33}, "Arial Black", 16, "Mehrwert"},
        {"Panel5",
         {104, 408, 361, 41},
         "Arial Black",
         16,
         "konstantes Kapital  +  variables Kapital"},
        {"Panel6", {464, 380, 137, 33}, "Arial Black", 16, " = %"},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        // Found by object name. A renamed control gives null here and ends the test with the name
        // from the trace.
        auto* widget = Game()->findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.geometry);
        if (*control.family) {
            EXPECT_EQ(widget->font().family(), control.family);
            EXPECT_EQ(widget->font().pixelSize(), control.pixels);
        }
        // Stays empty for a widget that is neither label, button nor edit field, which is why the
        // row of the list box expects "".
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            text = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = edit->text();
        EXPECT_EQ(text, QString::fromUtf8(control.text));
    }
    EXPECT_EQ(Game()->BitBtn2->palette().color(QPalette::ButtonText), QColor(0, 0, 0x80));
    EXPECT_EQ(Game()->Panel1->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(Game()->Panel3->palette().color(QPalette::Window), QColor(0, 0, 0xFF));
    EXPECT_EQ(Game()->Panel5->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
    // The mask takes out the vertical part of the alignment, which is not checked.
    EXPECT_EQ(Game()->Panel6->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(Game()->Edit1->maxLength(), 15);

    // Three columns of six, numbered down each column.
    for (int n = 1; n <= MeasureCount; ++n) {
        SCOPED_TRACE(n);
        auto* panel = Game()->findChild<QWidget*>(QStringLiteral("Tile%1").arg(n));
        ASSERT_NE(panel, nullptr);
        // The division picks the column and the remainder the row. Tile 8 lies in column 1, row 1:
        // x = 8 + 204 = 212, y = 8 + 52 = 60. That leaves gaps of 4 pixels between panels of 200
        // by 48.
        EXPECT_EQ(panel->geometry(),
                  QRect(8 + 204 * ((n - 1) / 6), 8 + 52 * ((n - 1) % 6), 200, 48));
        // The label leaves 2 pixels of its panel free on each side: 200 - 4 = 196 and 48 - 4 = 44.
        EXPECT_EQ(Tile(n)->geometry(), QRect(2, 2, 196, 44));
        EXPECT_EQ(Tile(n)->parentWidget(), panel);
        EXPECT_EQ(Tile(n)->text(), QStringLiteral("Name %1").arg(n));
        EXPECT_EQ(Tile(n)->font(), CellHeightFont("Arial", 15));
        EXPECT_EQ(Tile(n)->cursor().shape(), Qt::PointingHandCursor);
    }

    // "Neues Spiel" has the focus; Tab runs through the controls, then the tiles.
    EXPECT_EQ(QApplication::focusWidget(), Game()->BitBtn2);
    QStringList chain;
    QWidget* widget = Game()->BitBtn2;
    // Qt links the widgets of a window in a ring, so the walk ends where it began. Widgets that
    // Tab does not stop at are in the ring as well and are passed over.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != Game()->BitBtn2);
    QStringList expected = {"BitBtn2", "BitBtn3", "ListBox1", "Edit1"};
    for (int n = 1; n <= MeasureCount; ++n)
        expected << QStringLiteral("TileLabel%1").arg(n);
    EXPECT_EQ(chain, expected);
}

// Starts with the list that ships with the program and then adds an own list. The second half
// needs no new start, since coming back from the editor with no game running loads the list again.
TEST_F(GameWindow, LabelsTheTilesFromTheShippedListAndPrefersTheOwnList)
{
    std::filesystem::copy_file(std::filesystem::path(SHIPPED_DATA_DIR) / "standardliste.txt",
                               folder.Path() / "standardliste.txt");
    ShowBoard();
    EXPECT_EQ(Tile(1)->text(), QStringLiteral("Löhne senken"));
    EXPECT_EQ(Game()->Measures.Count(), ListLineCount);

    std::vector<std::string> own = TestLines();
    // The string has to hold the byte C4 and not UTF-8, as the list files are in Windows-1252.
    own[NameLine(1)] = "Eigene \xC4nderung"; // Windows-1252 bytes
    WriteList("eigenliste.txt", own);
    ReturnFromEditor();
    EXPECT_EQ(Tile(1)->text(), QStringLiteral("Eigene Änderung"));
}

// A click on a tile passes two checks in order: is there a name, and is a game running. Each
// refusal beeps, writes a red bold line and leaves the tile unused.
TEST_F(GameWindow, AsksForTheNameFirstAndForANewGameBeforeAnyPick)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    EXPECT_EQ(Game()->Panel1->text(), StartText);

    Pick(5);
    EXPECT_EQ(Dialogs::Recorded(), QStringList{"beep"});
    EXPECT_EQ(Game()->Panel1->text(), NameText);
    EXPECT_EQ(StatusColour(), QColor(0xFF, 0, 0));
    EXPECT_TRUE(Game()->Panel1->font().bold());
    // The focus goes to the name field, so that the player can type the missing name at once.
    EXPECT_TRUE(Game()->Edit1->hasFocus());
    EXPECT_FALSE(Tile(5)->Used());

    // A name of blanks is a name.
    QTest::keyClicks(Game()->Edit1, "  ");
    // Typing removes the message, so the text expected after the next click must be a new one.
    EXPECT_EQ(Game()->Panel1->text(), "");
    Pick(5);
    // The record keeps growing until it is cleared, so the second entry is the beep of the second
    // click.
    EXPECT_EQ(Dialogs::Recorded(), (QStringList{"beep", "beep"}));
    EXPECT_EQ(Game()->Panel1->text(), NotStartedText);
    EXPECT_EQ(StatusColour(), QColor(0xFF, 0, 0));
    EXPECT_TRUE(Game()->Panel1->font().bold());
    EXPECT_FALSE(Tile(5)->Used());
    EXPECT_EQ(Game()->game.Picks(), 0);
}

// Follows one game from "Neues Spiel" to the highscore, then checks the state between two games
// and the start of the next.
TEST_F(GameWindow, PlaysAWholeGameAndRecordsTheScore)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    NewGame("Rot");
    // Locked while a game runs and free again after the fourth pick, so a running game cannot be
    // restarted by this button.
    EXPECT_FALSE(Game()->BitBtn2->isEnabled());
    EXPECT_EQ(Game()->Panel1->text(), NewGameText);
    EXPECT_EQ(StatusColour(), QColor(Qt::black));
    EXPECT_FALSE(Game()->Panel1->font().bold());
    EXPECT_TRUE(Game()->Edit1->hasFocus());
    // The starting values m 2, c 8 and v 2 give 2 / (8 + 2) = 20 %. They stand without decimals
    // until the first pick.
    EXPECT_EQ(Formula(), (QStringList{"2", "8  +  2", " = 20 %"}));
    // The formula starts out in 16 pixels, as the layout test shows, and grows when the game
    // begins.
    EXPECT_EQ(Game()->Panel4->font().pixelSize(), CellHeightFont("Arial Black", 32).pixelSize());

    const struct
    {
        int tile;
        // Each formula shows the values before the pick and the change. After measure 1: 3 / (6 +
        // 2,5) = 35,29 %. Measure 3 then gives 6 / (5 + 4,5) = 63,16 %. Zero changes are left out,
        // so measures 2 and 5 show bare totals.
        QStringList formula;
    } picks[] = {
        {1, {"2,00 + 1,00", "8,00 - 2,00   +   2,00 + 0,50", " = 35,29 %"}},
        {3, {"3,00 + 3,00", "6,00 - 1,00   +   2,50 + 2,00", " = 63,16 %"}},
        {2, {"6,00", "5,00   +   4,50", " = 63,16 %"}},
        {5, {"6,00", "5,00   +   4,50", " = 63,16 %"}},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.tile);
        Pick(pick.tile);
        EXPECT_EQ(Formula(), pick.formula);
        EXPECT_EQ(Game()->Panel1->text(), QStringLiteral("Kommentar %1").arg(pick.tile));
        EXPECT_EQ(StatusColour(), QColor(Qt::black));
        EXPECT_TRUE(Tile(pick.tile)->Used());
        EXPECT_FALSE(Tile(pick.tile)->isEnabled());
        EXPECT_NE(Tile(pick.tile)->cursor().shape(), Qt::PointingHandCursor);
        // A point near the corner, where the background shows: blue for a used tile and white for
        // a fresh one, as tile 6 proves below.
        EXPECT_EQ(Tile(pick.tile)->grab().toImage().pixelColor(5, 5), QColor(0, 0, 0xFF));
    }
    EXPECT_EQ(Tile(6)->grab().toImage().pixelColor(5, 5), QColor(Qt::white));

    EXPECT_EQ(Highscore(), QStringList{"63,16  Rot"});
    EXPECT_TRUE(Game()->ListBox1->selectedItems().isEmpty());
    // The field is emptied for the next player, so a name has to be typed for each game.
    EXPECT_EQ(Game()->Edit1->text(), "");
    EXPECT_TRUE(Game()->Edit1->hasFocus());
    EXPECT_TRUE(Game()->BitBtn2->isEnabled());
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());

    // The name field is empty again, so the next click meets the name check; with a name,
    // clicks do nothing until "Neues Spiel".
    Pick(6);
    EXPECT_EQ(Game()->Panel1->text(), NameText);
    QTest::keyClicks(Game()->Edit1, "Blau");
    Pick(6);
    EXPECT_FALSE(Tile(6)->Used());
    EXPECT_EQ(Game()->Panel1->text(), "");
    // One beep for two clicks. The first lacked a name; the second, after a finished game, is
    // ignored without a sound or a message, unlike a click before the first game.
    EXPECT_EQ(Dialogs::Recorded(), QStringList{"beep"});
    // The result of the finished game stays visible until a new one starts.
    EXPECT_EQ(Formula()[2], " = 63,16 %");

    // "Neues Spiel" makes every tile fresh and keeps the highscore.
    QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
    for (int n = 1; n <= MeasureCount; ++n)
        EXPECT_FALSE(Tile(n)->Used()) << n;
    EXPECT_EQ(Highscore(), QStringList{"63,16  Rot"});
}

// A second click must not apply the amounts again: measure 1 twice would raise m to 4. The comment
// of tile 2 also stays, so ignored clicks do not touch the status line.
TEST_F(GameWindow, UsedTilesIgnoreClicks)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    NewGame("Rot");
    Pick(1);
    Pick(2);
    const QStringList formula = Formula();
    Pick(1);
    QTest::mouseDClick(Tile(2), Qt::LeftButton);
    EXPECT_EQ(Game()->game.Picks(), 2);
    EXPECT_EQ(Formula(), formula);
    EXPECT_EQ(Game()->Panel1->text(), "Kommentar 2");
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

TEST_F(GameWindow, HoldsMAndVAtZeroFromMeasure4On)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    NewGame("Rot");
    Pick(4);
    // Measure 4 would bring m to 7 and v to 1, but both are set to zero. Its change of c still
    // counts, so c goes from 8 to 9.
    EXPECT_EQ(Formula(), (QStringList{"0,00", "8,00 + 1,00   +   0,00", " = 0,00 %"}));
    Pick(3);
    // Measure 3 would add 3 to m and 2 to v. Both stay at zero for the rest of the game, while c
    // goes on changing, from 9 to 8.
    EXPECT_EQ(Formula(), (QStringList{"0,00", "9,00 - 1,00   +   0,00", " = 0,00 %"}));
    Pick(1);
    Pick(2);
    // Measure 1 lowers c to 6, so the rate is 0 / 6 and not a division by zero.
    EXPECT_EQ(Highscore(), QStringList{"0,00  Rot"});
}

TEST_F(GameWindow, ShowsTheHighscoreOfSeveralGamesHighestRateOnTop)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    const struct
    {
        const char* name;
        // Four tiles each, which is a whole game. Were one left out, the next name would be typed
        // into the field of an unfinished game.
        std::vector<int> tiles;
    } games[] = {
        {"Rot", {1, 2, 5, 6}},  // 35,29
        {"Blau", {2, 5, 6, 7}}, // 20,00
        {"Gelb", {4, 5, 6, 7}}, // 0,00
        {"Lila", {1, 3, 5, 6}}, // 63,16
        {"Rot", {1, 2, 5, 6}},  // the same again
    };
    for (const auto& game : games) {
        NewGame(game.name);
        for (int tile : game.tiles)
            Pick(tile);
    }
    // Sorted by rate, not by the order of play. The two equal results of Rot both stay: the
    // highscore holds games and not players.
    EXPECT_EQ(Highscore(), (QStringList{"63,16  Lila", "35,29  Rot", "35,29  Rot", "20,00  Blau",
                                        "0,00  Gelb"}));
    EXPECT_TRUE(Game()->ListBox1->selectedItems().isEmpty());
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

// Hiding a comment changes its colour, not its text: white on the white line cannot be seen, but a
// double click can bring it back. Screen readers know no colours, so they are given a different
// name while the comment is hidden.
TEST_F(GameWindow, DoubleClickOnTheStatusLineTogglesTheComments)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    program->SetShowHelps(false);
    NewGame("Rot");
    Pick(1);
    EXPECT_EQ(Game()->Panel1->text(), "Kommentar 1");
    EXPECT_EQ(StatusColour(), QColor(Qt::white));
    EXPECT_EQ(AccessibleName(Game()->Panel1), "Kommentar ausgeblendet");

    QTest::mouseDClick(Game()->Panel1, Qt::LeftButton);
    EXPECT_TRUE(program->ShowHelps());
    EXPECT_EQ(StatusColour(), QColor(Qt::black));
    EXPECT_EQ(AccessibleName(Game()->Panel1), "Kommentar 1");
    // The setting belongs to the program and outlasts the pick, so the next comment is visible
    // from the start.
    Pick(2);
    EXPECT_EQ(StatusColour(), QColor(Qt::black));

    QTest::mouseDClick(Game()->Panel1, Qt::LeftButton);
    EXPECT_FALSE(program->ShowHelps());
    EXPECT_EQ(StatusColour(), QColor(Qt::white));
    EXPECT_EQ(Game()->Panel1->text(), "Kommentar 2");

    // A red message turns white or black as well, and stays bold.
    Game()->Edit1->clear();
    // The field is empty, so this click brings the red name message. Comments are hidden at this
    // point; the double click turns them on, which makes the message black.
    Pick(3);
    QTest::mouseDClick(Game()->Panel1, Qt::LeftButton);
    EXPECT_EQ(Game()->Panel1->text(), NameText);
    EXPECT_EQ(StatusColour(), QColor(Qt::black));
    EXPECT_TRUE(Game()->Panel1->font().bold());
}

TEST_F(GameWindow, NameFieldTakesFifteenCharactersAndClearsTheStatusLineOnTyping)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    // Twenty letters are typed and the field keeps the first fifteen, up to "o".
    QTest::keyClicks(Game()->Edit1, "Abcdefghijklmnopqrst");
    EXPECT_EQ(Game()->Edit1->text(), "Abcdefghijklmno");

    // Each key with the text the X11 keyboard gives it: Delete comes with DEL (7F).
    const struct
    {
        const char* what;
        Qt::Key key;
        QString text;
        // Whether the key removes the message. Keys that enter a character do, and so does
        // Backspace; keys that move the cursor do not, nor does Delete, although it arrives with a
        // text. A mere test for an empty text would get Delete wrong.
        bool clears;
    } keys[] = {
        {"Delete", Qt::Key_Delete, QStringLiteral("\x7f"), false},
        {"Left arrow", Qt::Key_Left, QString(), false},
        {"Home", Qt::Key_Home, QString(), false},
        {"Backspace", Qt::Key_Backspace, QStringLiteral("\b"), true},
        {"a letter", Qt::Key_X, QStringLiteral("x"), true},
        {"a blank", Qt::Key_Space, QStringLiteral(" "), true},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.what);
        // The name message sets a red bold text to clear.
        Game()->Edit1->clear();
        Pick(1);
        // Set by the program and not typed, so the red message is still there when the key
        // arrives.
        Game()->Edit1->setText("Rot");
        // With a character on both sides of the cursor, each of the keys has something to act on.
        Game()->Edit1->setCursorPosition(1);
        // Sends the text from the table along with the key, where keyClick would choose a text by
        // itself.
        QTest::sendKeyEvent(QTest::Click, Game()->Edit1, key.key, key.text, Qt::NoModifier);
        EXPECT_EQ(Game()->Panel1->text(), key.clears ? "" : NameText);
        EXPECT_EQ(Game()->Panel1->font().bold(), !key.clears);
        EXPECT_EQ(StatusColour(), key.clears ? QColor(Qt::black) : QColor(0xFF, 0, 0));
    }
    // The key is still typed: Backspace removes the character before the cursor.
    Game()->Edit1->setText("Rot");
    Game()->Edit1->setCursorPosition(3);
    // Clearing the status line must not swallow the key: the field still gets it and edits its
    // text.
    QTest::keyClick(Game()->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(Game()->Edit1->text(), "Ro");
}

TEST_F(GameWindow, DrawsNamesAndCommentsAsTheyStand)
{
    std::vector<std::string> lines = TestLines();
    // Labels and buttons may read "&" as the mark of a shortcut and tags as formatted text. The
    // list is free text, so both have to appear unchanged.
    lines[NameLine(1)] = "Zins & Tilgung";
    lines[CommentLine(1)] = "<b>fett</b> && mehr";
    WriteList("standardliste.txt", lines);
    ShowBoard();
    NewGame("Rot");
    Pick(1);
    EXPECT_EQ(Tile(1)->text(), "Zins & Tilgung");
    EXPECT_EQ(Game()->Panel1->text(), "<b>fett</b> && mehr");
    EXPECT_EQ(Game()->Panel1->textFormat(), Qt::PlainText);
    // A label treats "&" as a shortcut when it has a buddy, so the status line must have none.
    EXPECT_EQ(Game()->Panel1->buddy(), nullptr);
    EXPECT_EQ(AccessibleName(Tile(1)), "Zins & Tilgung");
}

// Draws the same name in an area tall enough for all of it and compares the tile with the middle
// strip of that picture. Equal strips mean that as much is cut off above as below.
TEST_F(GameWindow, CentresANameTallerThanItsTileAndCutsItEvenly)
{
    // A name of several lines, more than a tile shows.
    const char* name = "Erste Zeile des Namens, zweite Zeile des Namens, dritte Zeile des Namens, "
                       "vierte Zeile des Namens, f\xFCnfte Zeile des Namens, sechste Zeile";
    std::vector<std::string> lines = TestLines();
    lines[NameLine(1)] = name;
    WriteList("standardliste.txt", lines);
    ShowBoard();
    TileLabel* tile = Tile(1);
    // Both pictures get the same pixel format, so their grey values can be compared directly.
    const QImage drawn = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The whole name drawn in a tall area, its middle where the tile's middle is.
    const int tallHeight = 400;
    QImage whole(tile->width(), tallHeight, QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        // The block ends the painter before the picture is read.
        QPainter painter(&whole);
        painter.setFont(tile->font());
        painter.setPen(tile->palette().color(QPalette::WindowText));
        painter.drawText(whole.rect(), Qt::AlignCenter | Qt::TextWordWrap, tile->text());
    }
    // The rectangle has the tile's width and no height, so the result tells how tall the wrapped
    // text gets.
    const QRect needed = QFontMetrics(tile->font())
                             .boundingRect(QRect(0, 0, tile->width(), 0),
                                           Qt::AlignHCenter | Qt::TextWordWrap, tile->text());
    // Guards the test itself: with a font in which the name nearly fits, there would be nothing to
    // cut and the comparison would prove little.
    ASSERT_GT(needed.height(), tile->height() * 3 / 2);
    // The tile shows the middle of the name, within a pixel of rounding.
    const auto differences = [&](int offset) {
        // The first line of the strip. For a tile 44 pixels tall it is (400 - 44) / 2 = 178, moved
        // by the offset.
        const int top = (tallHeight - tile->height()) / 2 + offset;
        int count = 0;
        // Each pixel counts as dark or light, split at 128, so small differences in the smoothing
        // of the letters do not matter.
        for (int y = 0; y < tile->height(); ++y)
            for (int x = 0; x < tile->width(); ++x)
                count += qGray(drawn.pixel(x, y)) / 128 != qGray(whole.pixel(x, top + y)) / 128;
        return count;
    };
    // One of the three positions must match in every pixel. The offsets allow for rounding when an
    // odd height is halved, not for a different drawing.
    EXPECT_EQ(std::min({differences(-1), differences(0), differences(1)}), 0);
}

TEST_F(GameWindow, BuildsTheTilesUpToTheFirstMissingName)
{
    std::vector<std::string> lines = TestLines();
    lines.resize(10);
    WriteList("standardliste.txt", lines);
    // Shown directly and not through ShowBoard, as the sign to wait for is the error.
    Game()->show();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Dialogs::Recorded().isEmpty(); }));
    EXPECT_EQ(Dialogs::Recorded(), QStringList{"error: List index out of bounds (10)"});
    // Ten lines name tiles 1 to 10. Tile 11 is made before its name is looked up at index 10, so
    // it stays without text, and the error stops the building before tile 12.
    EXPECT_EQ(TileCount(Game()), 11);
    EXPECT_EQ(Tile(10)->text(), "Name 10");
    EXPECT_EQ(Tile(11)->text(), "");
    EXPECT_EQ(Tile(12), nullptr);
    EXPECT_EQ(Game()->Panel1->text(), StartText);
    EXPECT_FALSE(Game()->game.Running());

    // An empty own list is used, not skipped: the first tile is made without text.
    Dialogs::Recorded().clear();
    // The old program has to be gone before the new one is made. Assigning the new one directly
    // would build it while the first still lived.
    program.reset();
    program = std::make_unique<Program>();
    WriteBytes(folder.Path() / "eigenliste.txt", "");
    Game()->show();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Dialogs::Recorded().isEmpty(); }));
    // Index 0 proves which file was read: the standard list still has its ten lines and would fail
    // at 10.
    EXPECT_EQ(Dialogs::Recorded(), QStringList{"error: List index out of bounds (0)"});
    EXPECT_EQ(TileCount(Game()), 1);
    EXPECT_EQ(Game()->Panel1->text(), "");
}

// The folder of the test starts empty, so neither the own list nor the standard list is there. The
// message comes before any tile is made.
TEST_F(GameWindow, EndsTheProgramWhenNoListFileExists)
{
    EXPECT_TRUE(EndsTheProgram([this] { Game()->show(); }));
    EXPECT_EQ(Dialogs::Recorded(),
              QStringList{"message: Die Datei \"standardliste.txt\" ist nicht zu finden.\n"
                          "Das Programm wird abgebrochen."});
    EXPECT_EQ(TileCount(Game()), 0);
}

TEST_F(GameWindow, EndeAndClosingTheWindowEndTheProgram)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    // Outside the event loop "Ende" does nothing harmful and leaves no request behind: the
    // next loop runs until something else ends it.
    QTest::mouseClick(Game()->BitBtn3, Qt::LeftButton);
    // "Neues Spiel" merely gives the loop something harmless to do. The result would be true if
    // the earlier click on "Ende" had left a request behind.
    EXPECT_FALSE(EndsTheProgram([this] { QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton); }));
    EXPECT_TRUE(EndsTheProgram([this] { QTest::mouseClick(Game()->BitBtn3, Qt::LeftButton); }));
    // Ending the program closed the window; shown again, it is closed by the player.
    EXPECT_TRUE(EndsTheProgram([this] {
        Game()->show();
        Game()->close();
    }));
}

// Plays with keys, one mouse pick aside. The tiles stand in columns of six, so up and down change
// the number by one and left and right by six, and used tiles are passed over.
TEST_F(GameWindow, PlaysWithTheKeyboard)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    NewGame("Rot");
    QTest::keyClick(Game()->Edit1, Qt::Key_Tab);
    ASSERT_TRUE(Tile(1)->hasFocus());
    // A visible focus frame on the white tile.
    EXPECT_NE(Tile(1)->grab().toImage().pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(Tile(2)->grab().toImage().pixelColor(1, 1), QColor(Qt::white));

    QTest::keyClick(Tile(1), Qt::Key_Space);
    EXPECT_TRUE(Tile(1)->Used());
    EXPECT_EQ(Game()->game.Picks(), 1);
    // The used tile gives up the focus, and the next one gets it, so the player can go on without
    // pressing Tab.
    ASSERT_TRUE(Tile(2)->hasFocus());

    Pick(4); // used by mouse, skipped by the keys below
    QTest::keyClick(Tile(2), Qt::Key_Down);
    QTest::keyClick(Tile(3), Qt::Key_Down);
    // Down from 3 would reach 4, which is used, so the focus lands on 5.
    ASSERT_TRUE(Tile(5)->hasFocus());
    QTest::keyClick(Tile(5), Qt::Key_Right);
    // One column to the right in the same row: 5 + 6 = 11.
    ASSERT_TRUE(Tile(11)->hasFocus());
    QTest::keyClick(Tile(11), Qt::Key_Up);
    QTest::keyClick(Tile(10), Qt::Key_Left);
    // Left from tile 10 meets the used tile 4, and there is no column further left.
    EXPECT_TRUE(Tile(10)->hasFocus());
    QTest::keyClick(Tile(10), Qt::Key_Return);
    EXPECT_TRUE(Tile(10)->Used());
    // Tiles 1, 4 and 10, by blank, mouse and Return. Three picks leave the game running, so the
    // status line still shows the comment of the last.
    EXPECT_EQ(Game()->game.Picks(), 3);
    EXPECT_EQ(Game()->Panel1->text(), "Kommentar 10");
}

// The accessible names must follow the visible texts with each pick, since a name set once would
// go on reading the old formula.
TEST_F(GameWindow, TellsScreenReadersTheTilesTheFormulaAndTheStatusLine)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    EXPECT_EQ(AccessibleName(Tile(7)), "Name 7");
    EXPECT_EQ(AccessibleName(Game()->Panel1), StartText);
    NewGame("Rot");
    Pick(1);
    EXPECT_EQ(AccessibleName(Game()->Panel4), "2,00 + 1,00");
    EXPECT_EQ(AccessibleName(Game()->Panel5), "8,00 - 2,00   +   2,00 + 0,50");
    EXPECT_EQ(AccessibleName(Game()->Panel6), " = 35,29 %");
    EXPECT_EQ(AccessibleName(Game()->Panel1), "Kommentar 1");
    // A used tile looks different by its colour. The description gives the same news to those who
    // cannot see it.
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(Tile(1))->text(QAccessible::Description).isEmpty());
}

TEST_F(GameWindow, ScreenReadersSeeTilesAsButtonsAndPressThem)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    // Kept through the start of a game and asked again after the pick, so the tile behind it has
    // to live on when "Neues Spiel" is clicked with an unchanged list.
    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(Tile(1));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->role(), QAccessible::Button);
    EXPECT_EQ(tile->text(QAccessible::Name), "Name 1");
    ASSERT_NE(tile->actionInterface(), nullptr);
    EXPECT_TRUE(
        tile->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Acts as a screen reader does, through the accessible interface and without a mouse or key
    // event, so the action must run the same checks as a click.
    const auto press = [this](int n) {
        QAccessible::queryAccessibleInterface(Tile(n))->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
    };

    // Pressed like a click: first the name, then a new game is asked for.
    press(1);
    EXPECT_EQ(Game()->Panel1->text(), NameText);
    QTest::keyClicks(Game()->Edit1, "Rot");
    press(1);
    EXPECT_EQ(Game()->Panel1->text(), NotStartedText);
    QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
    press(1);
    EXPECT_TRUE(Tile(1)->Used());
    EXPECT_EQ(Game()->game.Picks(), 1);
    // The state has to change together with the tile, or a screen reader would still offer it as a
    // button to press.
    EXPECT_TRUE(tile->state().disabled);
    EXPECT_FALSE(tile->text(QAccessible::Description).isEmpty());
    // A used tile ignores the action as it ignores clicks.
    press(1);
    EXPECT_EQ(Game()->game.Picks(), 1);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(Tile(2))->state().disabled);
}

TEST_F(GameWindow, ReadsTheDecimalSeparatorAgainWhenTheLocaleChanges)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    // A character that no system uses as its separator, so the next check fails unless the event
    // really reads it again.
    Game()->DecimalSeparator = '#';
    QEvent change(QEvent::LocaleChange);
    // Delivered at once, without the event loop, so the result can be checked on the next line.
    QCoreApplication::sendEvent(Game(), &change);
    EXPECT_EQ(Game()->DecimalSeparator, SystemDecimalSeparator());

    Game()->DecimalSeparator = '.';
    NewGame("Rot");
    Pick(2);
    // The separator serves both directions: the output now has points, and the amounts of the list
    // are read with it too. Measure 2 works either way, as its amounts are whole numbers.
    EXPECT_EQ(Formula(), (QStringList{"2.00", "8.00   +   2.00", " = 20.00 %"}));
    Pick(1); // "0,5" is no number with a point
    EXPECT_EQ(Dialogs::Recorded(),
              QStringList{"error: '0,5' is not a valid floating point value."});
}
