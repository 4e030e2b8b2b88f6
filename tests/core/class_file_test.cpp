// The class file: its rows written and read back, the reader of broken files and of a folder,
// and the names of the files.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "classroom/class_file.h"
#include "list_builders.h"
#include "test_support.h"

namespace {

FinishedGame GameOf(std::string name, std::array<std::string, 4> measures, GameValues values)
{
    return {std::move(name), std::move(measures), values, "16.12.2026 07:01"};
}

const std::string Header = "\xEF\xBB\xBFName;Ma\xC3\x9Fnahme 1;Ma\xC3\x9Fnahme 2;Ma\xC3\x9Fnahme 3;"
                           "Ma\xC3\x9Fnahme 4;m;c;v;Profitrate in %;m/v in %;c/v;Zeit;Liste\r\n";
const std::string Row = "Eva;A;B;C;D;4,00;8,00;2,00;40,00;200,00;4,00;16.12.2026 07:01;"
                        "Standardliste 0123abcd\r\n";

TEST(ClassFile, IsTheCsvOfAllGamesWithTheListAddedByteForByte)
{
    const std::vector<ClassRecord> records = {
        {GameOf("Eva", {"A", "B", "C", "D"}, {4, 8, 2, 40, false}), "Standardliste 0123abcd"}};
    EXPECT_EQ(ClassCsv(records, ','), Header + Row);
}

TEST(ClassFile, RowsComeBackAsWritten)
{
    const std::vector<std::string> names = {"Semi;kolon",
                                            "Sag \"Hallo\"",
                                            "Zeile\r\nzwei",
                                            "Nur\nLF",
                                            "J\u00FCrgen \u00C4\u00D6\u00DC\u00DF",
                                            "=SUMME(A1:A9)",
                                            "+49 170",
                                            "-1",
                                            "@Name",
                                            "'=schon",
                                            "\"",
                                            ";",
                                            "   Leer   "};
    std::vector<ClassRecord> records;
    for (std::size_t i = 0; i < names.size(); ++i)
        records.push_back({GameOf(names[i], {names[i], "B;b", "\"C\"", "=D"},
                                  {float(i), 8.5f, 0, 12.25f, i % 2 == 0}),
                           i % 2 ? "eigene Liste 89abcdef" : "Standardliste 01234567"});
    std::vector<ClassGame> games;
    const ClassFileRead read = ParseClassCsv(ClassCsv(records, ','), "f.csv", games);
    EXPECT_TRUE(read.Ours);
    EXPECT_EQ(read.SkippedRows, 0);
    ASSERT_EQ(games.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // A name that starts with an apostrophe and a formula sign reads back without it: the
        // one text the format cannot tell from a guarded formula.
        const std::string expected = names[i] == "'=schon" ? "=schon" : names[i];
        EXPECT_EQ(games[i].Name, expected);
        EXPECT_EQ(games[i].Measures[0], expected);
        EXPECT_EQ(games[i].Measures[1], "B;b");
        EXPECT_EQ(games[i].Measures[2], "\"C\"");
        EXPECT_EQ(games[i].Measures[3], "=D");
        EXPECT_EQ(games[i].m, std::to_string(i) + ",00");
        EXPECT_EQ(games[i].c, "8,50");
        EXPECT_EQ(games[i].Rate, "12,25");
        EXPECT_EQ(games[i].RateValue, 12.25);
        EXPECT_EQ(games[i].Time, "16.12.2026 07:01");
        EXPECT_EQ(games[i].ListKind, i % 2 ? "eigene Liste" : "Standardliste");
        EXPECT_EQ(games[i].ListFingerprint, i % 2 ? "89abcdef" : "01234567");
        EXPECT_EQ(games[i].File, "f.csv");
    }
    // The teacher's copy reads back as the same games.
    std::vector<ClassGame> again;
    EXPECT_EQ(ParseClassCsv(ClassGamesCsv(games), "f.csv", again).SkippedRows, 0);
    EXPECT_EQ(again, games);
}

TEST(ClassFile, ReadsNumbersWithEitherSeparator)
{
    // Whatever the locale's separator: a German desktop reads numbers with ",".
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    std::vector<ClassGame> games;
    ParseClassCsv(Header + Row + "Eva;A;B;C;D;4.00;8.00;2.00;1.235E4;;;t;eigene Liste 0123abcd\r\n",
                  "f.csv", games);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].RateValue, 40);
    EXPECT_EQ(games[1].RateValue, 12350);
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!german)
        GTEST_SKIP() << "no German locale here: read with the C locale only";
}

TEST(ClassFile, BrokenFilesAndRowsAreSkippedAndTheRestRead)
{
    const struct
    {
        const char* name;
        std::string bytes;
        bool ours;
        std::size_t games;
        int skipped;
    } cases[] = {
        {"empty file", "", false, 0, 0},
        {"header only", Header, true, 0, 0},
        {"header without byte-order mark", Header.substr(3) + Row, false, 0, 0},
        {"foreign CSV", "\xEF\xBB\xBFName;Punkte\r\nEva;3\r\n", false, 0, 0},
        {"binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + Row, false, 0, 0},
        {"header cut short", Header.substr(0, 20), false, 0, 0},
        {"last row cut short", Header + Row + Row.substr(0, 30), true, 1, 1},
        {"last row without line end", Header + Row + Row.substr(0, Row.size() - 2), true, 1, 1},
        {"cut inside a quoted name", Header + Row + "\"Ev", true, 1, 1},
        {"too few fields", Header + "Eva;A;B\r\n" + Row, true, 1, 1},
        {"too many fields", Header + Row.substr(0, Row.size() - 2) + ";x\r\n" + Row, true, 1, 1},
        {"rate not a number",
         Header + "Eva;A;B;C;D;4;8;2;viel;;;t;Standardliste 0123abcd\r\n" + Row, true, 1, 1},
        {"list column not ours", Header + "Eva;A;B;C;D;4;8;2;40;;;t;Liste 7\r\n" + Row, true, 1, 1},
        {"text after a closing quote",
         Header +
             "\"Eva\"x;A;B;C;D;4;8;2;40;;;t;Standardliste "
             "0123abcd\r\n" +
             Row,
         true, 1, 1},
        {"a quote inside a plain field",
         Header +
             "E\"va;A;B;C;D;4;8;2;40;;;t;Standardliste "
             "0123abcd\r\n" +
             Row,
         true, 1, 1},
        {"bare LF as row end", Header + "Eva;A;B;C;D;4;8;2;40;;;t;Standardliste 0123abcd\n" + Row,
         true, 2, 0},
        {"bare CR as row end", Header + "Eva;A;B;C;D;4;8;2;40;;;t;Standardliste 0123abcd\r" + Row,
         true, 0, 1},
        {"NUL bytes in a row", Header + std::string("\0\0\0\r\n", 5) + Row, true, 1, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ClassGame> games;
        const ClassFileRead read = ParseClassCsv(test.bytes, "f.csv", games);
        EXPECT_EQ(read.Ours, test.ours);
        EXPECT_EQ(games.size(), test.games);
        EXPECT_EQ(read.SkippedRows, test.skipped);
        for (const ClassGame& game : games)
            EXPECT_EQ(game.Name, "Eva");
    }
}

TEST(ClassFile, NamesTellRunsApartAndStayInTheFolder)
{
    const std::time_t start = 1'700'000'000;
    const std::string name = ClassFileName("pc-07.schule.local", "eva", start, 42, 4711, 0xbeef);
    EXPECT_TRUE(name.starts_with("profitrate-pc-07schulelocal-eva-")) << name;
    EXPECT_TRUE(name.ends_with("-042-4711-0000beef.csv")) << name;
    // Nothing of a computer's or user's name can make a path or a hidden file.
    for (const char* hostile : {"../../etc", "a/b", "..", "", "\xC3\xA4\n;\"*"}) {
        SCOPED_TRACE(hostile);
        const std::string made = ClassFileName(hostile, hostile, start, 0, 1, 1);
        EXPECT_EQ(made.find('/'), std::string::npos) << made;
        EXPECT_EQ(made.find(".."), std::string::npos) << made;
        EXPECT_EQ(made.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_."),
                  std::string::npos)
            << made;
    }
    // Another process, millisecond or random part gives another name.
    std::set<std::string> names;
    for (long process : {1L, 2L})
        for (int milliseconds : {0, 1})
            for (unsigned random : {1u, 2u})
                names.insert(ClassFileName("pc", "eva", start, milliseconds, process, random));
    EXPECT_EQ(names.size(), 8u);
    EXPECT_NE(ThisRunsClassFileName(), ThisRunsClassFileName());
}

TEST(ClassFile, FingerprintTellsListsApart)
{
    const MeasureList standard = ListOf(ValidLines());
    EXPECT_EQ(ListFingerprint(standard).size(), 8u);
    EXPECT_EQ(ListFingerprint(standard), ListFingerprint(ListOf(ValidLines())));
    EXPECT_NE(ListFingerprint(standard), ListFingerprint(ListOf(ValidLines("x"))));
    EXPECT_EQ(ListColumnText(standard, true), "Standardliste " + ListFingerprint(standard));
    EXPECT_EQ(ListColumnText(standard, false), "eigene Liste " + ListFingerprint(standard));
}

class ClassFolder : public testing::Test
{
protected:
    TemporaryWorkingDirectory folder;
    std::string Path() const { return folder.Path().string(); }
};

TEST_F(ClassFolder, WrittenFilesAreReadBackAndOthersCounted)
{
    const std::vector<ClassRecord> two = {
        {GameOf("Eva", {"A", "B", "C", "D"}, {4, 8, 2, 40, false}), "Standardliste 0123abcd"},
        {GameOf("Eva", {"A", "B", "C", "E"}, {3, 8, 2, 30, false}), "Standardliste 0123abcd"}};
    WriteClassFile(Path(), "profitrate-b.csv", two, ',');
    WriteClassFile(Path(), "profitrate-a.csv", {two[1]}, ',');
    // Saving again replaces the file whole.
    WriteClassFile(Path(), "profitrate-a.csv", two, ',');
    WriteBytes(folder.Path() / "notizen.txt", "Nicht von uns");
    WriteBytes(folder.Path() / "profitrate-fremd.csv", "Name;Punkte\r\n");
    WriteBytes(folder.Path() / "profitrate-kaputt.csv", Header + Row + "Eva;A\r\n" + Row);
    WriteBytes(folder.Path() / "profitrate-gross.csv", Header + std::string(MaxClassFileSize, 'x'));
    WriteBytes(folder.Path() / "profitrate-c.csv.tmp-99999-0", Header + Row);
    WriteBytes(folder.Path() / ".versteckt", "x");
    std::filesystem::create_directory(folder.Path() / "profitrate-ordner.csv");
    std::filesystem::create_symlink("/dev/zero", folder.Path() / "profitrate-link.csv");

    const ClassFolderRead read = ReadClassFolder(Path());
    EXPECT_EQ(read.State, ClassFolderRead::Folder::Read);
    EXPECT_EQ(read.FilesRead, 3);
    // notizen.txt, fremd, gross, the folder and the link.
    EXPECT_EQ(read.SkippedFiles, 5);
    EXPECT_EQ(read.SkippedRows, 1);
    EXPECT_FALSE(read.TooManyFiles);
    ASSERT_EQ(read.Games.size(), 6u);
    EXPECT_EQ(read.Games[0].File, "profitrate-a.csv");
    EXPECT_EQ(read.Games[4].File, "profitrate-kaputt.csv");
}

TEST_F(ClassFolder, MissingFolderAndFolderWithTooManyFiles)
{
    EXPECT_EQ(ReadClassFolder(Path() + "/fehlt").State, ClassFolderRead::Folder::Missing);
    EXPECT_EQ(ReadClassFolder("").State, ClassFolderRead::Folder::Missing);
    WriteBytes(folder.Path() / "datei", "x");
    EXPECT_EQ(ReadClassFolder(Path() + "/datei").State, ClassFolderRead::Folder::Missing);

    const std::filesystem::path many = folder.Path() / "viele";
    std::filesystem::create_directory(many);
    for (int i = 0; i < MaxClassFolderFiles + 5; ++i)
        WriteBytes(many / ("profitrate-" + std::to_string(i) + ".csv"), Header + Row);
    const ClassFolderRead read = ReadClassFolder(many.string());
    EXPECT_TRUE(read.TooManyFiles);
    EXPECT_EQ(read.FilesRead, MaxClassFolderFiles);
    EXPECT_EQ(read.Games.size(), std::size_t(MaxClassFolderFiles));
}

TEST_F(ClassFolder, UnreadableFolderAndFailedWrite)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes every folder";
    const std::filesystem::path locked = folder.Path() / "zu";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(ReadClassFolder(locked.string()).State, ClassFolderRead::Folder::Unreadable);
    EXPECT_NE(Failure([&] { WriteClassFile(locked.string(), "profitrate-a.csv", {}, ','); }),
              "(no failure)");
    ::chmod(locked.c_str(), 0700);
}

TEST_F(ClassFolder, WriteIntoMissingFolderFails)
{
    EXPECT_NE(Failure([&] { WriteClassFile(Path() + "/fehlt", "profitrate-a.csv", {}, ','); }),
              "(no failure)");
}

} // namespace
