// The fixture of the tests of bad list files and failing saves, and what they do in the windows.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "measures/measure_list.h"
#include "shell/dialogs.h"
#include "shell/text_codec.h"
#include "start/tform3.h"
#include "window_fixture.h"
#include "window_test_support.h"

class Robustness : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Game()->DecimalSeparator = ',';
        Editor()->DecimalSeparator = ',';
        Dialogs::Recorded().clear();
    }

    // Shows the game window and lets its first activation build the board, or fail.
    void ShowGame()
    {
        Game()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Game()));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return TileCount(Game()) > 0 || !Dialogs::Recorded().isEmpty(); }));
    }
    QStringList TileNames()
    {
        QStringList names;
        for (int n = 1; n <= MeasureCount; ++n) {
            const auto* label = Game()->findChild<TileLabel*>(QStringLiteral("TileLabel%1").arg(n));
            names << (label ? label->text() : QStringLiteral("<none>"));
        }
        return names;
    }
    static QStringList Names(const std::vector<std::string>& lines)
    {
        QStringList names;
        for (int n = 1; n <= MeasureCount; ++n)
            names << FromCp1252(lines[std::size_t(NameLine(n))]);
        return names;
    }
    // "Werte" on the start screen, as its button runs it.
    void Werte() { Start()->BitBtn2->click(); }
    void Speichern() { QTest::mouseClick(Editor()->Button2, Qt::LeftButton); }
    // Types text into a cell of the editor and ends editing with Enter.
    void TypeIntoCell(int col, int row, const char* text)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()));
        Editor()->StringGrid1->SetCurrent(col, row);
        // The first character opens the in-place editor, which takes the keyboard.
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(Editor()->StringGrid1->Cell(col, row), QString::fromLatin1(text));
    }
    // Opens the values editor on the lists as they are and types name over the first name.
    void EditFirstName(const char* name)
    {
        Dialogs::Recorded().clear();
        Werte();
        TypeIntoCell(1, 1, name);
    }
    // The lines with the first name replaced: what a save after EditFirstName writes.
    static std::vector<std::string> WithFirstName(std::vector<std::string> lines, const char* name)
    {
        lines[NameLine(1)] = name;
        return lines;
    }
    static QStringList Errors(const QString& text) { return {QStringLiteral("error: ") + text}; }
};

// The name a parameterised case of these tests goes by.
inline constexpr auto CaseName = [](const auto& info) {
    return std::string(info.param.name);
};
