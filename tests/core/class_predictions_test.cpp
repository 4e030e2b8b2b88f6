// The guesses in the class folder: their columns in the class file, files without them, the
// teacher's settings file and what the class view counts of the guesses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "classroom/class_file.h"
#include "classroom/class_predictions.h"
#include "classroom/class_settings.h"
#include "list_builders.h"
#include "platform/class_folder.h"
#include "test_support.h"

namespace {

// The line starts with the three UTF-8 byte order mark bytes and ends in CR LF. It names 13
// columns split by semicolons, which leaves the comma free for decimals such as 4,00.
const std::string OldHeader =
    "\xEF\xBB\xBFName;Ma\xC3\x9Fnahme 1;Ma\xC3\x9Fnahme 2;Ma\xC3\x9Fnahme 3;"
    "Ma\xC3\x9Fnahme 4;m;c;v;Profitrate in %;m/v in %;c/v;Zeit;Liste\r\n";
// Cuts the two bytes of CR LF off the old header and adds four guess and four effect columns, so
// 13 become 21. It reads OldHeader while being initialised, so it must stay below it.
const std::string Header = OldHeader.substr(0, OldHeader.size() - 2) +
                           ";Sch\xC3\xA4tzung 1;Sch\xC3\xA4tzung 2;Sch\xC3\xA4tzung 3;"
                           "Sch\xC3\xA4tzung 4;Wirkung 1;Wirkung 2;Wirkung 3;Wirkung 4\r\n";
// A row of 13 fields without a line end, so that a case can append guess fields or end it at once.
// The figures agree with each other: 4 / (8 + 2) is 40 %, 4 / 2 is 200 % and 8 / 2 is 4.
const std::string Played = "Eva;A;B;C;D;4,00;8,00;2,00;40,00;200,00;4,00;16.12.2026 07:01;"
                           "Standardliste 0123abcd";

} // namespace

TEST(ClassFileGuesses, FilesWithAndWithoutGuessesAreRead)
{
    // The number of fields has to fit the header: 13 under the old one, 21 under the new one. A
    // row that breaks this is skipped whole and counted, not read in part.
    const struct
    {
        const char* what;
        std::string bytes;
        std::size_t games;
        int skipped;
        // An empty cell is expected as nullopt. After the 13 fields, ";sinkt;;;;steigt" puts Falls
        // in guess 1, leaves guesses 2 to 4 empty and puts Rises in effect 1; five semicolons
        // before the first word leave all four guesses empty.
        std::optional<Direction> firstGuess, firstEffect;
    } cases[] = {
        {"a file written before the guesses", OldHeader + Played + "\r\n", 1, 0, {}, {}},
        {"a row of the old form under the new header", Header + Played + "\r\n", 0, 1, {}, {}},
        {"guesses and effects", Header + Played + ";sinkt;;;;steigt;sinkt;bleibt gleich;steigt\r\n",
         1, 0, Direction::Falls, Direction::Rises},
        {"no guesses, effects",
         Header + Played + ";;;;;sinkt;sinkt;sinkt;sinkt\r\n",
         1,
         0,
         {},
         Direction::Falls},
        {"a guess of an unknown word", Header + Played + ";vielleicht;;;;;;;\r\n", 0, 1, {}, {}},
        {"guesses in a file of the old header",
         OldHeader + Played + ";steigt;;;;;;;\r\n",
         0,
         1,
         {},
         {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        std::vector<ClassGame> games;
        const ClassFileRead read = ParseClassCsv(row.bytes, "f.csv", games);
        // A bad row does not make the file a foreign one: the header alone is enough here, even
        // where no game is read.
        EXPECT_TRUE(read.Ours);
        EXPECT_EQ(read.SkippedRows, row.skipped);
        // Stops the test on a wrong count, so that games[0] below is not read from an unexpected
        // result. Cases with a skipped row expect no game and pass over the field checks.
        ASSERT_EQ(games.size(), row.games);
        if (!games.empty()) {
            EXPECT_EQ(games[0].Name, "Eva");
            EXPECT_EQ(games[0].Predictions[0], row.firstGuess);
            EXPECT_EQ(games[0].Effects[0], row.firstEffect);
        }
    }
}

TEST(ClassFileGuesses, GuessesComeBackAsWrittenAndInTheTeachersCopy)
{
    FinishedGame game{"Eva", {"A", "B", "C", "D"}, {4, 8, 2, 40, false}, "16.12.2026 07:01"};
    // The gap in second place shows that an empty guess stays empty and does not shift the later
    // ones to the left.
    game.Predictions = {Direction::Rises, std::nullopt, Direction::Falls, Direction::Stays};
    game.Effects = {Direction::Falls, Direction::Stays, Direction::Falls, Direction::Rises};
    std::vector<ClassGame> games;
    ParseClassCsv(ClassCsv({{game, "Standardliste 0123abcd", ""}}, ','), "f.csv", games);
    ASSERT_EQ(games.size(), 1u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(games[0].Predictions[i], game.Predictions[i]) << i;
        EXPECT_EQ(games[0].Effects[i], game.Effects[i]) << i;
    }
    std::vector<ClassGame> again;
    // The second trip starts from the parsed games, not from the finished game, so it tests the
    // other writer, and its result is compared with games[0].
    ParseClassCsv(ClassGamesCsv(games), "kopie.csv", again);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].Predictions, games[0].Predictions);
    EXPECT_EQ(again[0].Effects, games[0].Effects);
}

TEST(ClassSettings, ParsedFromItsOwnLinesOnly)
{
    const struct
    {
        const char* what;
        std::string bytes;
        // nullopt means that the text holds no usable setting, which is different from a setting
        // that is off. An unknown value gives nullopt, not false.
        std::optional<ClassSettings> settings;
    } cases[] = {
        {"on", "Vorhersage=an\r\n", ClassSettings{true}},
        {"off", "Vorhersage=aus\r\n", ClassSettings{false}},
        {"a bare LF and no end", "x=1\nVorhersage=an", ClassSettings{true}},
        {"unknown lines are passed over", "Farbe=blau\r\nVorhersage=an\r\n", ClassSettings{true}},
        {"the last line counts", "Vorhersage=an\r\nVorhersage=aus\r\n", ClassSettings{false}},
        {"an unknown value", "Vorhersage=ja\r\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"too big", "Vorhersage=an\r\n" + std::string(MaxClassSettingsSize, '\n'), std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ParseClassSettings(row.bytes), row.settings);
    }
    // Ties the writer to the parser: whatever text is written for on or off must be read back as
    // the same value.
    EXPECT_EQ(ParseClassSettings(ClassSettingsText({true})), ClassSettings{true});
    EXPECT_EQ(ParseClassSettings(ClassSettingsText({false})), ClassSettings{false});
}

TEST(ClassSettings, ReadAndWrittenWithoutFollowingLinks)
{
    TemporaryWorkingDirectory folder;
    const std::string path = folder.Path().string();
    const auto file = folder.Path() / ClassSettingsFileName;
    EXPECT_EQ(ReadClassSettings(path), std::nullopt) << "no file yet";

    WriteClassSettings(path, {true});
    EXPECT_EQ(ReadClassSettings(path), ClassSettings{true});
#ifndef _WIN32
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits. What remains must be exactly 0644: the owner may write,
    // everyone else may only read.
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "readable by the class";
#endif
    WriteClassSettings(path, {false});
    EXPECT_EQ(ReadClassSettings(path), ClassSettings{false});

    // A link planted at the name is not read through, and a write replaces the link itself.
    const auto target = folder.Path() / "ziel.txt";
    // The target holds a valid setting that differs from the one written below. Reading through
    // the link would give true instead of nullopt, and writing through it would turn "an" into
    // "aus" here.
    WriteBytes(target, "Vorhersage=an\r\n");
    // A link cannot be created at a name that is taken, so the file of the earlier writes has to
    // go first.
    std::filesystem::remove(file);
    std::error_code noLinks; // where no link can be made (MinGW), there is nothing to plant
    std::filesystem::create_symlink(target, file, noLinks);
    if (!noLinks) {
        EXPECT_EQ(ReadClassSettings(path), std::nullopt);
        WriteClassSettings(path, {false});
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_EQ(ReadBytes(target), "Vorhersage=an\r\n");
        // Frees the name again, because mkfifo also fails if it is taken. Without links the name
        // is already free.
        std::filesystem::remove(file);
    }

    // Neither a pipe, which would wait for a writer, nor a file too big is read.
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    EXPECT_EQ(ReadClassSettings(path), std::nullopt);
    // The pipe must go before the next write, which would otherwise open it and wait for a reader.
    std::filesystem::remove(file);
#endif
    // The first line is valid and only line ends follow, so the size, 15 bytes over the limit, is
    // what must make the read fail.
    WriteBytes(file, "Vorhersage=an\r\n" + std::string(MaxClassSettingsSize, '\n'));
    EXPECT_EQ(ReadClassSettings(path), std::nullopt);
    // The temporary files of the writes are gone.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    // The two are ziel.txt and the oversized settings file.
    EXPECT_EQ(entries, 2);
    EXPECT_THROW(WriteClassSettings(path + "/fehlt", {true}), std::runtime_error);
}

TEST(ClassSettings, OnlyTheFolderOwnersFileCounts)
{
    TemporaryWorkingDirectory folder;
    const std::string path = folder.Path().string();
    WriteClassSettings(path, {true});
    // Owners as the system reports them: the folder is the teacher's (1000).
    const struct
    {
        const char* name;
        // Only whether the two owners are equal matters, not their values: 99 and 99 pass just as
        // 1000 and 1000 do.
        unsigned long long folderOwner, fileOwner;
        std::optional<ClassSettings> read;
    } cases[] = {
        {"the teacher's file", 1000, 1000, ClassSettings{true}},
        {"a student's file", 1000, 1001, std::nullopt},
        {"a share that shows one owner for all", 99, 99, ClassSettings{true}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The filter changes the owner that is reported for an entry; the name "." stands for the
        // folder itself. This plays through foreign owners without needing the rights to change a
        // real one.
        SetFolderEntryFilter([&](const std::string& name, FolderEntry& entry) {
            entry.Owner = name == "." ? test.folderOwner : test.fileOwner;
        });
        EXPECT_EQ(ReadClassSettings(path), test.read);
    }
    // The filter outlives the loop and holds a reference to the loop variable, so it must be taken
    // out before the next read or write. The loop uses EXPECT, not ASSERT, so a failed case still
    // gets here.
    SetFolderEntryFilter(nullptr);
    // A folder under the settings' name is no settings file, and reading goes on; the write
    // says what is in its way.
    std::filesystem::remove(folder.Path() / ClassSettingsFileName);
    std::filesystem::create_directory(folder.Path() / ClassSettingsFileName);
    // An entry inside keeps the folder from being removed like an empty one, so the write cannot
    // simply clear the name.
    WriteBytes(folder.Path() / ClassSettingsFileName / "x", "");
    EXPECT_EQ(ReadClassSettings(path), std::nullopt);
    EXPECT_TRUE(Failure([&] {
                    WriteClassSettings(path, {true});
                }).starts_with(std::string(ClassSettingsBlocked)));
    // The empty prefix matches any name, so the folder in the way must be the only entry left
    // after the failed write.
    EXPECT_EQ(FilesStartingWith(folder.Path(), ""), std::vector<std::string>{ClassSettingsFileName})
        << "no temporary file left";
}

TEST(ClassPredictionsSummary, CountsPerMeasureAndNamesTheMostMisjudged)
{
    // Measures "M1" … "M18"; games guessed as a class would.
    const MeasureList list = ListOf(NamedLines("M"));
    const auto game = [](std::array<std::string, 4> measures,
                         std::array<std::optional<Direction>, 4> guesses,
                         std::array<Direction, 4> effects) {
        ClassGame played;
        played.Measures = std::move(measures);
        played.Predictions = guesses;
        // Copied one by one because the game holds optional effects, while the parameter holds
        // plain directions.
        for (std::size_t i = 0; i < 4; ++i)
            played.Effects[i] = effects[i];
        return played;
    };
    constexpr Direction up = Direction::Rises, same = Direction::Stays, down = Direction::Falls;
    const std::vector<ClassGame> games = {
        // M2 right 3 of 3; M3 wrong 2 of 2; M5 wrong 1 of 2; M7 wrong 2 of 4; M9 not guessed.
        game({"M2", "M3", "M5", "M7"}, {up, up, down, up}, {up, down, down, same}),
        game({"M2", "M3", "M5", "M7"}, {up, same, down, up}, {up, down, up, up}),
        game({"M2", "M7", "M9", "M7"}, {up, down, std::nullopt, up}, {up, up, up, up}),
        game({"M7", "M9", "M1", "M4"}, {same, std::nullopt, std::nullopt, std::nullopt},
             {same, up, up, up}),
        // Written before the guesses: no effects either.
        [] {
            // M3 is played four times here without a guess or an effect. None of this may be added
            // to its two guesses from the games above.
            ClassGame old;
            old.Measures = {"M3", "M3", "M3", "M3"};
            return old;
        }(),
    };
    const ClassPredictions summary = SummarizePredictions(games, list);
    // The numbers are guesses made, then guesses right. M7 has five: up against same and down
    // against up are wrong, while up against up twice and same against same are right, which gives
    // 5 and 3. Its two places in the third game count separately. M1, M4 and M9 were played but
    // not guessed, so they have no entry.
    EXPECT_EQ(summary.Measures, (std::vector<MeasureGuesses>{
                                    {"M2", 3, 3}, {"M3", 2, 0}, {"M5", 2, 1}, {"M7", 5, 3}}));
    // By the share of wrong guesses: 2/2, then 1/2 and 2/5 ... M5 (1 of 2) before M7 (2 of 5).
    EXPECT_EQ(summary.MostMisjudged,
              (std::vector<MeasureGuesses>{{"M3", 2, 0}, {"M5", 2, 1}, {"M7", 5, 3}}));
    // The lines per measure give the right guesses, the closing line the wrong ones: M7 is 3 of 5
    // right and 5 - 3 = 2 wrong. M2 has no wrong guess and is left out of the closing line.
    EXPECT_EQ(summary.Lines,
              (std::vector<std::string>{
                  "„M2“: 3 von 3 Schätzungen richtig", "„M3“: 0 von 2 Schätzungen richtig",
                  "„M5“: 1 von 2 Schätzungen richtig", "„M7“: 3 von 5 Schätzungen richtig",
                  "Am häufigsten falsch geschätzt: „M3“ (2 von 2 falsch), „M5“ (1 von 2 falsch) "
                  "und „M7“ (2 von 5 falsch). Darüber lohnt sich ein Gespräch."}));
    // With only the old game there is nothing to count, so not even the closing line may appear.
    EXPECT_TRUE(SummarizePredictions({games[4]}, list).Lines.empty());
}
