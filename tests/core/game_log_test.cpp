// The games of this run and the CSV file a teacher saves them in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/game_csv.h"
#include "list_builders.h"
#include "platform/file_system.h"
#include "test_support.h"

namespace {

// Names, comments and amounts are appended as three blocks in that order, because SetLine
// addresses positions in the finished list. Only measure 1 gets amounts other than 0.
MeasureList List()
{
    MeasureList list;
    // The first name has its ö as a single Windows-1252 byte; the semicolon in the second and the
    // quotes in the third force a CSV cell into quotes.
    const char* const names[] = {"L\xF6hne senken", "Streik; lang", "Neue \"Maschinen\"",
                                 "Vollautomatisierung"};
    for (int n = 1; n <= MeasureCount; ++n)
        list.Append(n <= 4 ? names[n - 1] : "Name " + std::to_string(n));
    for (int n = 1; n <= MeasureCount; ++n)
        list.Append("Kommentar");
    for (int i = 0; i < 3 * MeasureCount; ++i)
        list.Append("0");
    list.SetLine(MAmountLine(1), "1");
    list.SetLine(CAmountLine(1), "-2");
    list.SetLine(VAmountLine(1), "0,5");
    return list;
}

// The first game goes from 2, 8, 2 to m 3, c 6 and v 2,5 through measure 1. In the second, measure
// 4 sets m and v to 0 before measure 1 comes, so only its -2 for c counts: 0, 6, 0.
GameLog TwoGames()
{
    const MeasureList list = List();
    GameLog log;
    Game game;
    game.NewGame();
    for (int n : {1, 2, 3, 5})
        game.TakeMeasure(n, list, ',');
    log.Add(game, "J\u00FCrgen", "16.12.2026 07:01");
    game.NewGame();
    for (int n : {3, 4, 2, 1})
        game.TakeMeasure(n, list, ',');
    log.Add(game, "=1+1", "16.12.2026 07:05");
    return log;
}

} // namespace

TEST(GameLog, KeepsEveryFinishedGame)
{
    const GameLog log = TwoGames();
    ASSERT_EQ(log.Entries().size(), 2u);
    const FinishedGame& first = log.Entries()[0];
    EXPECT_EQ(first.Name, "J\u00FCrgen");
    // The list's single byte for ö comes out of the log as UTF-8, so the measure names are
    // converted on the way; the player's name was UTF-8 from the start.
    EXPECT_EQ(first.Measures[0], "L\u00F6hne senken");
    EXPECT_EQ(first.Measures[3], "Name 5");
    EXPECT_EQ(first.Final.m, 3);
    EXPECT_EQ(log.Entries()[1].Measures[0], "Neue \"Maschinen\"");
}

// Semicolons part the cells in both locales; only the decimal sign changes. A quote inside a
// quoted cell is doubled, and a name starting with = gets an apostrophe in front. With v 0 the two
// ratios over v have empty cells, while the rate 0 : 6 is still written as 0,00.
TEST(GameLog, CsvBytesForASpreadsheet)
{
    const struct
    {
        const char* name;
        char separator;
        std::string csv;
    } cases[] = {
        {"German locale", ',',
         "\xEF\xBB\xBF"
         "Name;Maßnahme 1;Maßnahme 2;Maßnahme 3;Maßnahme 4;m;c;v;Profitrate in %;m/v in %;c/v;Zeit"
         "\r\n"
         "Jürgen;Löhne senken;\"Streik; lang\";\"Neue \"\"Maschinen\"\"\";Name 5;3,00;6,00;2,50;"
         "35,29;120,00;2,40;16.12.2026 07:01\r\n"
         "'=1+1;\"Neue \"\"Maschinen\"\"\";Vollautomatisierung;\"Streik; lang\";Löhne senken;0,00;"
         "6,00;0,00;0,00;;;16.12.2026 07:05\r\n"},
        {"point locale", '.',
         "\xEF\xBB\xBF"
         "Name;Maßnahme 1;Maßnahme 2;Maßnahme 3;Maßnahme 4;m;c;v;Profitrate in %;m/v in %;c/v;Zeit"
         "\r\n"
         "Jürgen;Löhne senken;\"Streik; lang\";\"Neue \"\"Maschinen\"\"\";Name 5;3.00;6.00;2.50;"
         "35.29;120.00;2.40;16.12.2026 07:01\r\n"
         "'=1+1;\"Neue \"\"Maschinen\"\"\";Vollautomatisierung;\"Streik; lang\";Löhne senken;0.00;"
         "6.00;0.00;0.00;;;16.12.2026 07:05\r\n"},
    };
    const GameLog log = TwoGames();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(GamesCsv(log.Entries(), test.separator), test.csv);
    }
    // Without games the byte order mark and the heading row are still there.
    EXPECT_EQ(GamesCsv({}, ','), "\xEF\xBB\xBF"
                                 "Name;Maßnahme 1;Maßnahme 2;Maßnahme 3;Maßnahme 4;m;c;v;"
                                 "Profitrate in %;m/v in %;c/v;Zeit\r\n");
}

TEST(AtomicFile, ReplacesTheFileWholeOrNotAtAll)
{
    TemporaryWorkingDirectory folder;
    WriteFileAtomically("spiele.csv", std::string_view("alt\r\n"));
    WriteFileAtomically("spiele.csv", std::string_view("neu\r\n"));
    EXPECT_EQ(ReadBytes("spiele.csv"), "neu\r\n");
    // A failing write leaves the old content and no temporary file.
    EXPECT_THROW(WriteFileAtomically("spiele.csv", [](int) { return false; }), std::runtime_error);
    EXPECT_EQ(ReadBytes("spiele.csv"), "neu\r\n");
    std::filesystem::create_directory("ordner");
    EXPECT_THROW(WriteFileAtomically("ordner", std::string_view("x")), std::runtime_error);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
        ++files;
    // These are spiele.csv and ordner; a temporary file left by either failed write would raise
    // the count.
    EXPECT_EQ(files, 2);
}

// The way the rate went, which the class view sets beside each guess, is decided on the amounts
// as written: moving 0,3 from c to v leaves m and c + v, and so the rate, exactly as they were,
// though the single-precision sums make it look a little higher.
TEST(GameLog, EffectsAreExactForTheAmountsAsWritten)
{
    const MeasureList list = ListWith({{5, {"1", "0", "0"}},
                                       {18, {"0", "-0,3", "0,3"}},
                                       {2, {"0", "0", "0,0000001"}},
                                       {3, {"-1", "0", "0"}}});
    Game game;
    game.NewGame();
    // The direction passed is the same for each pick, yet the effects below differ: they follow
    // from the amounts, not from this argument.
    for (int n : {5, 18, 3, 2})
        game.TakeMeasure(n, list, ',', Direction::Stays);
    // If the single-precision values showed no rise here, the Stays expected below would not prove
    // the exact reckoning.
    ASSERT_EQ(RateDirection(game.History()[0].After, game.History()[1].After), Direction::Rises);

    GameLog log;
    log.Add(game, "Ida", "16.12.2026 08:00");
    const auto& effects = log.Entries().at(0).Effects;
    EXPECT_EQ(effects[0], Direction::Rises); // m 2 → 3
    EXPECT_EQ(effects[1], Direction::Stays); // 3 : 10 → 3 : (7,7 + 2,3)
    EXPECT_EQ(effects[2], Direction::Falls); // m 3 → 2
    // Seven decimal places are beyond the exact reckoning: the game's own sums decide.
    EXPECT_EQ(effects[3], RateDirection(game.History()[2].After, game.History()[3].After));
}
