// The fixture of the game window's tests: the texts of its status line, the list they play with.
#pragma once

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
#include "list_builders.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "start/tform3.h"
#include "test_support.h"
#include "window_fixture.h"
#include "window_test_support.h"

inline const QString StartText =
    QStringLiteral(" Beginne ein Spiel, indem du auf \"Neues Spiel\" klickst.");
inline const QString NewGameText =
    QStringLiteral(" Klicke vier Maßnahmen an. Wer schafft die höchste Profitrate?");
inline const QString NameText = QStringLiteral(" Bitte gib deinen Namen ein.");
inline const QString NotStartedText = QStringLiteral(" Zuerst auf \"Neues Spiel\" klicken!");

// A 90-line list: "Name n", "Kommentar n" and zero amounts, except for the measures that the
// tests need (comma decimals):
//   1: 1, -2, 0,5    3: 3, -1, 2    4: 5, 1, -1 (the special measure)
//   17: "1.5" for m, not a number here    18: c -9, which empties c after measure 4
inline std::vector<std::string> TestLines()
{
    return WithAmounts(NamedLines(), {{1, {"1", "-2", "0,5"}},
                                      {3, {"3", "-1", "2"}},
                                      {4, {"5", "1", "-1"}},
                                      {17, {"1.5", "0", "0"}},
                                      {18, {"0", "-9", "0"}}});
}

inline QString AccessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

class GameWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Game()->DecimalSeparator = ',';
        // Whatever the other windows reported while they were made is not this window's.
        Dialogs::Recorded().clear();
    }

    void WriteList(const char* file, const std::vector<std::string>& lines)
    {
        WriteBytes(folder.Path() / file, ListBytes(lines));
    }
    // Shows the window and waits for the board of its first activation.
    void ShowBoard(int expectedTiles = MeasureCount)
    {
        Game()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Game()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return TileCount(Game()) == expectedTiles; }));
    }
    // Moves the focus to another window of the program and back, as a player coming back from
    // the values editor does.
    void ReturnFromEditor()
    {
        Editor()->show();
        Editor()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()));
        Game()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Game()));
    }
    // The own list as the values editor saves it: the test list with measure 2 renamed to
    // "Neuer Name" and, where given, its c amount changed.
    void SaveRenamedOwnList(const char* cAmount = nullptr)
    {
        std::vector<std::string> own = TestLines();
        own[NameLine(2)] = "Neuer Name";
        if (cAmount)
            own[CAmountLine(2)] = cAmount;
        WriteList("eigenliste.txt", own);
    }
    // Rot plays the test list and picks the given tiles; meanwhile the values editor saves the
    // renamed own list with the given c amount, and the player comes back to the game window.
    void ReturnFromEditorAfterPicks(std::initializer_list<int> picks, const char* cAmount)
    {
        WriteList("standardliste.txt", TestLines());
        ShowBoard();
        NewGame("Rot");
        for (int tile : picks)
            Pick(tile);
        SaveRenamedOwnList(cAmount);
        ReturnFromEditor();
    }
    TileLabel* Tile(int n) const
    {
        return Game()->findChild<TileLabel*>(QStringLiteral("TileLabel%1").arg(n));
    }
    void Pick(int n) { QTest::mouseClick(Tile(n), Qt::LeftButton); }
    void NewGame(const char* name)
    {
        QTest::keyClicks(Game()->Edit1, name);
        QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
    }
    QStringList Formula() const
    {
        return {Game()->Panel4->text(), Game()->Panel5->text(), Game()->Panel6->text()};
    }
    QColor StatusColour() const { return Game()->Panel1->palette().color(QPalette::WindowText); }
    QStringList Highscore() const
    {
        QStringList items;
        for (int i = 0; i < Game()->ListBox1->count(); ++i)
            items << Game()->ListBox1->item(i)->text();
        return items;
    }
};
