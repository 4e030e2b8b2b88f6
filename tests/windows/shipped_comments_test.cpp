// The shipped list as the game window shows it: every comment fits the status line.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/program.h"
#include "game_window/bevel_panel.h"
#include "game_window/tform1.h"
#include "game_window/tile_label.h"
#include "measures/list_file.h"
#include "shell/dialogs.h"
#include "test_support.h"
#include "window_fixture.h"
#include "window_test_support.h"

TEST(ShippedComments, EachFitsTheStatusLineOnItsOneLine)
{
    TemporaryWorkingDirectory folder;
    std::filesystem::copy_file(std::filesystem::path(SHIPPED_DATA_DIR) / "standardliste.txt",
                               folder.Path() / "standardliste.txt");
    Dialogs::Recorded().clear();
    Program program;
    const auto Game = [&program] {
        return program.Game();
    };
    // Set by hand, so the run does not depend on the locale of the machine.
    Game()->DecimalSeparator = ',';
    Game()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Game()));
    // The tiles may not all be there as soon as the window is, so the clicks wait for the full
    // count.
    ASSERT_TRUE(QTest::qWaitFor([&Game] { return TileCount(Game()) == MeasureCount; }));

    // Four picks a game, so five games show all 18 comments.
    for (int n = 1; n <= MeasureCount; ++n) {
        SCOPED_TRACE(n);
        // True for n = 1, 5, 9, 13 and 17: a new game is begun before each of these picks, as the
        // four picks of the game before are used up.
        if ((n - 1) % 4 == 0) {
            QTest::keyClicks(Game()->Edit1, "Rot");
            QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
        }
        auto* tile = Game()->findChild<TileLabel*>(QStringLiteral("TileLabel%1").arg(n));
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton);
        const BevelPanel* status = Game()->Panel1;
        // An empty text is zero pixels wide and would pass the width check unnoticed.
        ASSERT_FALSE(status->text().trimmed().isEmpty());
        EXPECT_LE(QFontMetrics(status->font()).horizontalAdvance(status->text()),
                  status->contentsRect().width())
            << status->text().toStdString();
    }
    // A recorded box would show that one of the games ran into a message on the way.
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}
