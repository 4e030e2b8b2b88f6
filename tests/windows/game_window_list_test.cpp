// The game window and its list: failed picks and amounts, a list saved in the editor meanwhile.
#include "game_window_fixture.h"

namespace {

// A list and a pick that must fail on it: before holds the picks that succeed first, tile the one
// that fails, and status the text left on the status line.
struct PickFailureCase
{
    const char* name;
    std::vector<std::string> lines;
    std::vector<int> before;
    int tile;
    const char* error;
    QString status;
};

// The row's name in the test's name, in place of its lines.
void PrintTo(const PickFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<PickFailureCase> PickFailureCases()
{
    std::vector<std::string> short30 = TestLines();
    short30.resize(30); // the comments of measures 13 to 18 and all amounts are missing
    return {
        {"AnAmountThatIsNotANumber",
         TestLines(),
         {},
         17,
         "error: '1.5' is not a valid floating point value.",
         "Kommentar 17"},
        {"ADivisionByZero",
         TestLines(),
         {4},
         18,
         "error: Invalid floating point operation.",
         "Kommentar 18"},
        {"AMissingCommentLine", short30, {}, 13, "error: List index out of bounds (30)", ""},
        {"AMissingAmountLine",
         short30,
         {},
         1,
         "error: List index out of bounds (36)",
         "Kommentar 1"},
    };
}

} // namespace

class PickFailures : public GameWindow, public testing::WithParamInterface<PickFailureCase>
{};

// A failed pick uses up its tile but counts for nothing: formula and number of picks stay as they
// were, and the game still runs.
TEST_P(PickFailures, ReachTheErrorBoxAndTheGameGoesOn)
{
    const PickFailureCase& c = GetParam();
    {
        WriteList("standardliste.txt", c.lines);
        ShowBoard();
        NewGame("Rot");
        for (int tile : c.before)
            Pick(tile);
        // Taken after the good picks, so that the comparison covers the failing pick alone.
        const QStringList formula = Formula();
        const int picks = Game()->game.Picks();
        // Emptied so that the text checked below can come from the failing pick alone. Where the
        // comment itself is missing, the line has to stay empty.
        Game()->Panel1->clear();
        Pick(c.tile);
        EXPECT_EQ(Dialogs::Recorded(), QStringList{c.error});
        EXPECT_TRUE(Tile(c.tile)->Used());
        EXPECT_EQ(Game()->game.Picks(), picks);
        EXPECT_EQ(Formula(), formula);
        EXPECT_EQ(Game()->Panel1->text(), c.status);
        EXPECT_TRUE(Game()->game.Running());
    }
}

INSTANTIATE_TEST_SUITE_P(GameWindow, PickFailures, testing::ValuesIn(PickFailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWindow, AfterAFailedPickTheGameGoesOnWithTheOtherTiles)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    NewGame("Rot");
    // Measure 17 fails and does not count, so 6 is the fourth valid pick and ends the game.
    // Measure 1 gives m 3, c 6 and v 2,5, the others add zero: 3 / 8,5 = 35,29 %.
    for (int tile : {17, 1, 2, 5, 6})
        Pick(tile);
    EXPECT_EQ(Highscore(), QStringList{"35,29  Rot"});
}

namespace {

// An amount line as bytes in the file, and the quoted text that the error box should show for it.
struct FailedLineCase
{
    const char* name;
    std::string line; // Windows-1252 bytes
    QString shown;
};

// The row's name in the test's name, in place of its bytes.
void PrintTo(const FailedLineCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<FailedLineCase> FailedLineCases()
{
    // The bytes must be decoded on their way to the box: E4 is ä, 80 is €, 84 and 93 are the
    // German quotes. The long line has 1 + 524288 characters; the box keeps the 7 and 999 a's,
    // which makes 1000, then the ellipsis and the closing quote.
    return {
        {"AnUmlaut", "1,5\xE4", QStringLiteral("'1,5ä'")},
        {"EuroSharpSAndGermanQuotes", "Lohnerh\xF6hung \x80 \xDF \x84x\x93",
         QStringLiteral("'Lohnerhöhung € ß „x“'")},
        // Laying out megabytes in the box froze the window for half a minute; a list file holds
        // at most 1 MB, so half of it stands for them.
        {"ALineOfHalfAMegabyteCutAt1000Characters", "7" + std::string(1 << 19, 'a'),
         "'7" + QString(999, QLatin1Char('a')) + QStringLiteral("…'")},
    };
}

} // namespace

class FailedAmountLines : public GameWindow, public testing::WithParamInterface<FailedLineCase>
{};

TEST_P(FailedAmountLines, ShowsAFailedAmountLineAsTheListHoldsIt)
{
    const FailedLineCase& c = GetParam();
    {
        std::vector<std::string> lines = TestLines();
        // The c amount of measure 2 alone is spoilt, so the error can have no other source than
        // the pick of tile 2.
        lines[CAmountLine(2)] = c.line;
        WriteList("standardliste.txt", lines);
        ShowBoard();
        NewGame("Rot");
        Pick(2);
        EXPECT_EQ(Dialogs::Recorded(),
                  QStringList{"error: " + c.shown + " is not a valid floating point value."});
    }
}

INSTANTIATE_TEST_SUITE_P(GameWindow, FailedAmountLines, testing::ValuesIn(FailedLineCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Coming back to the window must not load the saved list while a game runs, as names and amounts
// would change under the player.
TEST_F(GameWindow, ReturningFromTheEditorMidGameKeepsTheGame)
{
    ReturnFromEditorAfterPicks({1}, "5");
    EXPECT_EQ(TileCount(Game()), MeasureCount);
    EXPECT_EQ(Tile(2)->text(), "Name 2");
    EXPECT_TRUE(Tile(1)->Used());
    EXPECT_TRUE(Game()->game.Running());
    EXPECT_EQ(Game()->Panel1->text(), "Kommentar 1");
    // The game goes on with the list it started with.
    Pick(2);
    // Measure 2 adds zero in the old list, so the rate stays 3 / 8,5. With the saved c amount of 5
    // the formula would show "6,00 + 5,00" instead.
    EXPECT_EQ(Formula(), (QStringList{"3,00", "6,00   +   2,50", " = 35,29 %"}));
    Pick(5);
    Pick(6);
    EXPECT_EQ(Highscore(), QStringList{"35,29  Rot"});
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

// The list saved in the middle of a game is held back, not lost: the old names last until the game
// is over and the next one begins.
TEST_F(GameWindow, AListSavedDuringAGameReachesTheNextGame)
{
    ReturnFromEditorAfterPicks({1}, "2");
    for (int tile : {5, 6, 7})
        Pick(tile);
    ASSERT_EQ(Highscore(), QStringList{"35,29  Rot"});
    EXPECT_EQ(Tile(2)->text(), "Name 2");

    // The window kept the focus: "Neues Spiel" loads the saved list.
    NewGame("Blau");
    EXPECT_EQ(Tile(2)->text(), "Neuer Name");
    // Counts the tile objects themselves, so old tiles left behind under the new ones would be
    // noticed.
    EXPECT_EQ(int(Game()->findChildren<TileLabel*>().size()), MeasureCount);
    EXPECT_EQ(Game()->Panel1->text(), NewGameText);
    EXPECT_TRUE(Game()->game.Running());
    Pick(2);
    // The saved list adds 2 to c: 2 / (8 + 2 + 2) = 16,67 %. The old list would give 20 %.
    EXPECT_EQ(Formula(), (QStringList{"2,00", "8,00 + 2,00   +   2,00", " = 16,67 %"}));
    EXPECT_EQ(Highscore(), QStringList{"35,29  Rot"});
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}

TEST_F(GameWindow, ReturningFromTheEditorAfterAGameShowsTheSavedNames)
{
    // Four picks end the game before the list is saved, so this return finds no game running and
    // may load at once.
    ReturnFromEditorAfterPicks({1, 2, 5, 6}, "2");
    EXPECT_EQ(TileCount(Game()), MeasureCount);
    EXPECT_EQ(int(Game()->findChildren<TileLabel*>().size()), MeasureCount);
    EXPECT_EQ(Tile(2)->text(), "Neuer Name");
    for (int n = 1; n <= MeasureCount; ++n)
        EXPECT_FALSE(Tile(n)->Used()) << n;
    EXPECT_EQ(Game()->Panel1->text(), StartText);
    EXPECT_FALSE(Game()->game.Running());
    EXPECT_EQ(Highscore(), QStringList{"35,29  Rot"});

    // The next game plays with the saved list.
    NewGame("Blau");
    Pick(2);
    EXPECT_EQ(Formula(), (QStringList{"2,00", "8,00 + 2,00   +   2,00", " = 16,67 %"}));
}

TEST_F(GameWindow, AMessageBoxClosingIsNoReturnFromTheEditor)
{
    WriteList("standardliste.txt", TestLines());
    ShowBoard();
    // The changed list is already on the disk. Any reload caused by the box would show "Neuer
    // Name" on tile 2.
    SaveRenamedOwnList();

    QMessageBox box(QMessageBox::NoIcon, "Box", "Text", QMessageBox::Ok);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.hide();
    Game()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Game()));
    EXPECT_EQ(Tile(2)->text(), "Name 2");

    // The editor afterwards still counts.
    ReturnFromEditor();
    EXPECT_EQ(Tile(2)->text(), "Neuer Name");
}

TEST_F(GameWindow, ReturningFromTheEditorCompletesAShortBoard)
{
    std::vector<std::string> lines = TestLines();
    lines.resize(5);
    WriteList("standardliste.txt", lines);
    // Five names give six tiles, because the sixth is made before its name is found missing.
    ShowBoard(6);
    // Drops the error from building the short board, so that the last check speaks for the rebuilt
    // one alone.
    Dialogs::Recorded().clear();
    WriteList("eigenliste.txt", TestLines());
    ReturnFromEditor();
    EXPECT_EQ(TileCount(Game()), MeasureCount);
    EXPECT_EQ(Tile(6)->text(), "Name 6");
    EXPECT_EQ(Tile(18)->text(), "Name 18");
    EXPECT_TRUE(Dialogs::Recorded().isEmpty());
}
