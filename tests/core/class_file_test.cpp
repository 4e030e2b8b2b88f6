// The class file: its rows written and read back, the reader of broken files and of a folder,
// and the names of the files.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "classroom/class_file.h"
#include "list_builders.h"
#include "platform/class_folder.h"
#include "test_support.h"

namespace {

FinishedGame GameOf(std::string name, std::array<std::string, 4> measures, GameValues values)
{
    // The values are taken as given and not played, so a test can state a rate of its own choice.
    // The time is the one in Time and Row, which lets written games be compared with those texts.
    return {std::move(name), std::move(measures), values, "16.12.2026 07:01"};
}

// Thirteen columns after a UTF-8 byte-order mark of three bytes, ended by CR LF. The reader wants
// all of it as it stands: without the mark the file does not count as a class file.
const std::string Header = "\xEF\xBB\xBFName;Ma\xC3\x9Fnahme 1;Ma\xC3\x9Fnahme 2;Ma\xC3\x9Fnahme 3;"
                           "Ma\xC3\x9Fnahme 4;m;c;v;Profitrate in %;m/v in %;c/v;Zeit;Liste\r\n";
// The columns after the list: the computer, then per pick the guess and the way the rate went.
const std::string ComputerHeader = ";Computer";
// Eight columns, so that a header as written now has 13 + 1 + 8 = 22.
const std::string GuessesHeader = ";Sch\xC3\xA4tzung 1;Sch\xC3\xA4tzung 2;Sch\xC3\xA4tzung 3;"
                                  "Sch\xC3\xA4tzung 4;Wirkung 1;Wirkung 2;Wirkung 3;Wirkung 4";
// The header of a file as written now.
const std::string WrittenHeader =
    Header.substr(0, Header.size() - 2) + ComputerHeader + GuessesHeader + "\r\n";
// Eight separators open eight empty columns. The text follows the value of the computer column, or
// the list column where a file has no computer.
const std::string NoGuesses = ";;;;;;;;";
const std::string Time = "16.12.2026 07:01";
// The derived columns follow from m 4, c 8, v 2: 4 / (8 + 2) = 40 %, m/v = 200 % and c/v = 4.
const std::string Row = "Eva;A;B;C;D;4,00;8,00;2,00;40,00;200,00;4,00;16.12.2026 07:01;"
                        "Standardliste 0123abcd\r\n";

TEST(ClassFile, IsTheCsvOfAllGamesWithTheListTheComputerAndTheGuessesAddedByteForByte)
{
    std::vector<ClassRecord> records = {
        {GameOf("Eva", {"A", "B", "C", "D"}, {4, 8, 2, 40, false}), "Standardliste 0123abcd",
         "0f3a"},
        {GameOf("Eva", {"A", "B", "C", "D"}, {4, 8, 2, 40, false}), "Standardliste 0123abcd", ""}};
    // A pick without a guess gives an empty cell, which keeps it apart from the guess that the
    // rate stays, written as "bleibt gleich".
    records[1].Game.Predictions = {Direction::Rises, Direction::Stays, Direction::Falls,
                                   std::nullopt};
    records[1].Game.Effects = {Direction::Rises, Direction::Falls, Direction::Falls,
                               Direction::Stays};
    // Without its CR LF the row can take the further columns. The first record sets no effects, so
    // its four are written as "bleibt gleich", while its four guesses stay empty.
    const std::string withoutEnd = Row.substr(0, Row.size() - 2);
    EXPECT_EQ(ClassCsv(records, ','),
              WrittenHeader + withoutEnd +
                  ";0f3a;;;;;bleibt gleich;bleibt gleich;bleibt gleich;bleibt gleich\r\n" +
                  withoutEnd +
                  ";;steigt;bleibt gleich;sinkt;;steigt;sinkt;sinkt;bleibt gleich\r\n");
}

TEST(ClassFile, FilesWithAndWithoutTheComputerColumnAreRead)
{
    // The line end is cut off here and put back after whatever columns a case appends.
    const std::string row = Row.substr(0, Row.size() - 2);
    const std::string base = Header.substr(0, Header.size() - 2);
    // The header decides how many fields a row must have. The computer and the guesses may each be
    // there without the other, but a row of 13 fields under a header of 22 is dropped, as is a row
    // whose computer is not a label.
    const struct
    {
        const char* name;
        std::string bytes;
        std::size_t games;
        std::string computer;
    } cases[] = {
        {"a file of before", Header + Row, 1, ""},
        {"a computer", WrittenHeader + row + ";0f3a" + NoGuesses + "\r\n", 1, "0f3a"},
        {"no computer", WrittenHeader + row + ";" + NoGuesses + "\r\n", 1, ""},
        {"a computer that is not a label", WrittenHeader + row + ";Max-PC" + NoGuesses + "\r\n", 0,
         ""},
        {"a row of before in a file of now", WrittenHeader + Row, 0, ""},
        {"the computer without the guesses", base + ComputerHeader + "\r\n" + row + ";0f3a\r\n", 1,
         "0f3a"},
        {"the guesses without the computer",
         base + GuessesHeader + "\r\n" + row + NoGuesses + "\r\n", 1, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ClassGame> games;
        // The header alone makes the file ours, so this holds even in the cases whose one row is
        // dropped.
        EXPECT_TRUE(ParseClassCsv(test.bytes, "f.csv", games).Ours);
        ASSERT_EQ(games.size(), test.games);
        if (!games.empty()) {
            EXPECT_EQ(games[0].Computer, test.computer);
            // The columns around the optional ones must not shift, whichever of the optional ones
            // are present.
            EXPECT_EQ(games[0].SurplusRate, "200,00");
            EXPECT_EQ(games[0].Composition, "4,00");
        }
    }
    // The label is the same for a computer every time, differs between computers, and is no
    // part of the name.
    EXPECT_EQ(ComputerLabel("raum-214-pc07"), ComputerLabel("raum-214-pc07"));
    EXPECT_NE(ComputerLabel("raum-214-pc07"), ComputerLabel("raum-214-pc08"));
    EXPECT_EQ(ComputerLabel("raum-214-pc07").size(), 4u);
    // A letter first: a spreadsheet reads none of them as a number ("4711" or "1e10").
    for (int pc = 0; pc < 2000; ++pc) {
        const std::string label = ComputerLabel("raum-" + std::to_string(pc));
        // Asserted, as the next check reads the first character and an empty label has none.
        ASSERT_EQ(label.size(), 4u);
        EXPECT_TRUE(label[0] >= 'a' && label[0] <= 'f') << label;
        EXPECT_EQ(label.find_first_not_of("0123456789abcdef"), std::string::npos) << label;
    }
}

TEST(ClassFile, RowsComeBackAsWritten)
{
    // Separators, quotes and line breaks need quoting, formula signs need the guarding apostrophe,
    // and a lone quote, a lone separator and outer spaces are the texts a careless split or trim
    // would lose.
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
    // The index goes into m and into the kind of list, so rows that were swapped or merged would
    // show. 8.5 and 12.25 are exact in binary and have at most two decimals, so the written text
    // gives back the very same number.
    for (std::size_t i = 0; i < names.size(); ++i)
        records.push_back({GameOf(names[i], {names[i], "B;b", "\"C\"", "=D"},
                                  {float(i), 8.5f, 0, 12.25f, i % 2 == 0}),
                           i % 2 ? "eigene Liste 89abcdef" : "Standardliste 01234567", ""});
    std::vector<ClassGame> games;
    const ClassFileRead read = ParseClassCsv(ClassCsv(records, ','), "f.csv", games);
    EXPECT_TRUE(read.Ours);
    // A row the reader cannot take is counted and not reported otherwise, so a count of 0 is
    // needed as well as the number of games.
    EXPECT_EQ(read.SkippedRows, 0);
    ASSERT_EQ(games.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // A name that starts with an apostrophe and a formula sign reads back without it: the
        // one text the format cannot tell from a guarded formula. Line breaks are written quoted
        // and taken out by the reader, which shows no name on two lines.
        std::string expected = names[i] == "'=schon" ? "=schon" : names[i];
        // "Zeile\r\nzwei" is thus expected back as "Zeilezwei", with nothing put in the place of
        // the break.
        std::erase_if(expected, [](char c) { return c == '\r' || c == '\n'; });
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
        // The file's name is not in its bytes; the reader puts the name it is called with into
        // each game.
        EXPECT_EQ(games[i].File, "f.csv");
    }
    // The teacher's copy reads back as the same games.
    std::vector<ClassGame> again;
    // ClassGamesCsv writes from the texts in the games, not from computed values, so a second
    // round trip must neither round again nor guard a text twice.
    EXPECT_EQ(ParseClassCsv(ClassGamesCsv(games), "f.csv", again).SkippedRows, 0);
    EXPECT_EQ(again, games);
}

TEST(ClassFile, NamesAndMeasuresLoseCharactersThatHideWhatTheyShow)
{
    // Each case puts the same text into a name and into a measure, since both are shown to the
    // teacher and both have to be cleaned in the same way.
    const struct
    {
        const char* name;
        std::string written; // as the file holds it, quoted where needed
        std::string read;
    } cases[] = {
        {"zero-width space", "A\u200Bnna", "Anna"},
        {"zero-width joiner and word joiner", "An\u200Dn\u2060a", "Anna"},
        {"soft hyphen", "An\u00ADna", "Anna"},
        {"byte-order mark inside", "An\uFEFFna", "Anna"},
        {"right-to-left override", "\u202Eznag", "znag"},
        {"isolates and marks", "\u2067Max\u2069\u200F\u061C", "Max"},
        {"line break", "\"Anna\r\n2. Platz: Ben\"", "Anna2. Platz: Ben"},
        {"line and paragraph separator", "Anna\u2028Ben\u2029", "AnnaBen"},
        {"tab and other controls", "\"A\tn\x01n\x7F\u0085a\"", "Anna"},
        {"letters of other scripts stay", "J\u00FCrgen \u00C7elik \u0639\u0644\u064A \u674E",
         "J\u00FCrgen \u00C7elik \u0639\u0644\u064A \u674E"},
        {"bytes that are no UTF-8 stay", "Ann\xE4", "Ann\xE4"},
        // A lone lead byte before a control character and a byte after it: taken out, the
        // control leaves "\xC2\x92", itself a control, which goes too.
        {"a character taken out joins no bytes into one", "A\xC2\xC2\x98\x92", "A"},
        {"a name only of hidden characters", "\u200B\u200B", ""},
        {"hidden between an apostrophe and a formula sign", "'\u200B=1+1", "=1+1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ClassGame> games;
        // The columns for m/v and c/v are left empty here: the reader takes a row without them.
        ParseClassCsv(Header + test.written + ";A;B;C;" + test.written + ";4;8;2;40;;;" + Time +
                          ";Standardliste 0123abcd\r\n",
                      "f.csv", games);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].Name, test.read);
        EXPECT_EQ(games[0].Measures[3], test.read);
        // The teacher's copy reads back the same.
        std::vector<ClassGame> again;
        // A cleaned name must be a fixed point: were anything left to take out, this second read
        // would differ from the first.
        ParseClassCsv(ClassGamesCsv(games), "f.csv", again);
        EXPECT_EQ(again, games);
    }
}

TEST(ClassFile, TheRunIdFollowsTheHeaderAndFilesWithoutItAreRead)
{
    // 32 hexadecimal digits, the length and alphabet the reader asks of a run id.
    const std::string id = "0123456789abcdef0123456789abcdef";
    // The line is written even without a game, so a file tells its run from the first write on.
    EXPECT_EQ(ClassCsv({}, ',', id), WrittenHeader + "Programmlauf;" + id + "\r\n");
    const std::string row = Row.substr(0, Row.size() - 2) + ";0f3a" + NoGuesses + "\r\n";
    // An id counts only in the line straight after the header. Anywhere else, or with the wrong
    // form, the line is an ordinary row with too few fields: skipped and counted, while the games
    // around it are still read.
    const struct
    {
        const char* name;
        std::string bytes;
        std::string runId;
        std::size_t games;
        int skipped;
    } cases[] = {
        {"with the run id", WrittenHeader + "Programmlauf;" + id + "\r\n" + row, id, 1, 0},
        {"without", WrittenHeader + row, "", 1, 0},
        {"an id of the wrong length", WrittenHeader + "Programmlauf;0123\r\n" + row, "", 1, 1},
        {"an id not in hexadecimal",
         WrittenHeader + "Programmlauf;0123456789abcdef0123456789abcdeG\r\n" + row, "", 1, 1},
        {"the id line after a row", WrittenHeader + row + "Programmlauf;" + id + "\r\n", "", 1, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ClassGame> games;
        const ClassFileRead read = ParseClassCsv(test.bytes, "f.csv", games);
        EXPECT_TRUE(read.Ours);
        // An id that is not taken leaves RunId empty rather than partly filled, the same as in a
        // file that has no id line.
        EXPECT_EQ(read.RunId, test.runId);
        EXPECT_EQ(games.size(), test.games);
        EXPECT_EQ(read.SkippedRows, test.skipped);
    }
    // Every run its own id.
    EXPECT_NE(NewRunId(), NewRunId());
    EXPECT_EQ(NewRunId().size(), 32u);
}

TEST(ClassFile, ReadsNumbersWithEitherSeparator)
{
    // Whatever the locale's separator: a German desktop reads numbers with ",".
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when the locale is not installed; the rows are
    // then read under the locale in force before.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    std::vector<ClassGame> games;
    // The rows mix the forms: a comma, a point with an exponent and empty derived columns, and a
    // point throughout. "1.235E4" is 12350.
    ParseClassCsv(
        Header + Row +
            "Eva;A;B;C;D;4.00;8.00;2.00;1.235E4;;;16.12.2026 07:01;eigene Liste 0123abcd\r\n" +
            "Eva;A;B;C;D;4.00;8.00;2.00;83.33;200.00;4.00;16.12.2026 07:01;eigene Liste "
            "0123abcd\r\n",
        "f.csv", games);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].RateValue, 40);
    EXPECT_EQ(games[1].RateValue, 12350);
    EXPECT_EQ(games[2].RateValue, 83.33);
    // The text of a column is kept as the file has it; the point is not turned into a comma.
    EXPECT_EQ(games[2].SurplusRate, "200.00");
    // The name was copied into a string because a later setlocale may overwrite the text its
    // pointer led to. The locale belongs to the whole process, so it is put back before the skip
    // below leaves the test.
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!german)
        GTEST_SKIP() << "no German locale here: read with the C locale only";
}

TEST(ClassFile, BrokenFilesAndRowsAreSkippedAndTheRestRead)
{
    // Two levels of failure. A file whose beginning is not the exact header is not ours, and none
    // of its rows are read or counted. In a file that is ours a bad row costs that row and adds
    // one to the skipped ones.
    const struct
    {
        const char* name;
        // A std::string and not a literal, since some cases hold NUL bytes: those are built with
        // an explicit length, as a plain literal would end at the first NUL.
        std::string bytes;
        bool ours;
        std::size_t games;
        // A last row without a line end counts as skipped even when its fields look whole, because
        // a file cut short could end in "Standardliste 0123" just as well. A bare LF ends a row
        // but a bare CR does not: there two rows run together into one bad row, giving 0 games and
        // 1 skipped.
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
         Header + "Eva;A;B;C;D;4;8;2;viel;;;16.12.2026 07:01;Standardliste 0123abcd\r\n" + Row,
         true, 1, 1},
        {"list column not ours",
         Header + "Eva;A;B;C;D;4;8;2;40;;;16.12.2026 07:01;Liste 7\r\n" + Row, true, 1, 1},
        {"text after a closing quote",
         Header +
             "\"Eva\"x;A;B;C;D;4;8;2;40;;;16.12.2026 07:01;Standardliste "
             "0123abcd\r\n" +
             Row,
         true, 1, 1},
        {"a quote inside a plain field",
         Header +
             "E\"va;A;B;C;D;4;8;2;40;;;16.12.2026 07:01;Standardliste "
             "0123abcd\r\n" +
             Row,
         true, 1, 1},
        {"bare LF as row end",
         Header + "Eva;A;B;C;D;4;8;2;40;;;16.12.2026 07:01;Standardliste 0123abcd\n" + Row, true, 2,
         0},
        {"bare CR as row end",
         Header + "Eva;A;B;C;D;4;8;2;40;;;16.12.2026 07:01;Standardliste 0123abcd\r" + Row, true, 0,
         1},
        {"NUL bytes in a row", Header + std::string("\0\0\0\r\n", 5) + Row, true, 1, 1},
        {"time not as the game writes it",
         Header + "Eva;A;B;C;D;4;8;2;40;;;16.12.26;Standardliste 0123abcd\r\n" + Row, true, 1, 1},
        {"formula as time",
         Header + "Eva;A;B;C;D;4;8;2;40;;;=HYPERLINK(\"x\");Standardliste 0123abcd\r\n" + Row, true,
         1, 1},
        {"rate 1e308",
         Header + "Eva;A;B;C;D;4;8;2;1e308;;;" + Time + ";Standardliste 0123abcd\r\n" + Row, true,
         1, 1},
        {"amount below the range",
         Header + "Eva;A;B;C;D;-2e12;8;2;40;;;" + Time + ";Standardliste 0123abcd\r\n" + Row, true,
         1, 1},
        {"amount at the edge of the range",
         Header + "Eva;A;B;C;D;1e12;8;2;-1e12;;;" + Time + ";Standardliste 0123abcd\r\n" + Row,
         true, 2, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ClassGame> games;
        const ClassFileRead read = ParseClassCsv(test.bytes, "f.csv", games);
        // The range for numbers includes its ends: 1e12 and -1e12 are read, -2e12 is not, and
        // neither is 1e308, although a double could hold it.
        EXPECT_EQ(read.Ours, test.ours);
        EXPECT_EQ(games.size(), test.games);
        EXPECT_EQ(read.SkippedRows, test.skipped);
        // The good row that follows a broken one must come through unharmed, and nothing of the
        // broken one may be left in it.
        for (const ClassGame& game : games)
            EXPECT_EQ(game.Name, "Eva");
    }
}

TEST(ClassFile, NamesAreRandomAndTellNothing)
{
    std::set<std::string> names;
    for (int i = 0; i < 100; ++i) {
        const std::string name = NewClassFileName();
        SCOPED_TRACE(name);
        // "profitrate-" has 11 characters and ".csv" has 4, so with 32 digits the name has 47.
        // Asserted, as the substr below starts at 11.
        ASSERT_EQ(name.size(), std::string("profitrate-.csv").size() + 32);
        EXPECT_TRUE(name.starts_with("profitrate-"));
        EXPECT_TRUE(name.ends_with(".csv"));
        EXPECT_EQ(name.substr(11, 32).find_first_not_of("0123456789abcdef"), std::string::npos);
        // A set drops what is already in it, so one repeated name among the hundred would leave
        // fewer than 100.
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 100u);
#ifdef _WIN32
    // getenv returns null when the variable is not set; the empty name then fails the length test
    // below and nothing is searched for.
    const char* const variable = std::getenv("COMPUTERNAME");
    const std::string computer = variable ? variable : "";
#else
    // Zeroed and filled with at most 255 characters, so the text is terminated even where
    // gethostname cuts a long name without ending it.
    char computer[256] = {};
    ::gethostname(computer, sizeof computer - 1);
#endif
    const std::string name = NewClassFileName();
    // A name of one or two characters could turn up among 32 random digits by chance, and an empty
    // one is found in every string.
    if (std::string_view(computer).size() > 2) {
        EXPECT_EQ(name.find(computer), std::string::npos);
    }
}

TEST(ClassFile, FingerprintTellsListsApart)
{
    const MeasureList standard = ListOf(ValidLines());
    EXPECT_EQ(ListFingerprint(standard).size(), 8u);
    // Two lists built apart from the same lines: the fingerprint depends on the content and not on
    // the object.
    EXPECT_EQ(ListFingerprint(standard), ListFingerprint(ListOf(ValidLines())));
    EXPECT_NE(ListFingerprint(standard), ListFingerprint(ListOf(ValidLines("x"))));
    // The flag only chooses the words before the fingerprint. ParseClassCsv splits the column
    // again into ListKind and ListFingerprint.
    EXPECT_EQ(ListColumnText(standard, true), "Standardliste " + ListFingerprint(standard));
    EXPECT_EQ(ListColumnText(standard, false), "eigene Liste " + ListFingerprint(standard));
}

TEST(ClassFile, LongTextsAreCutAndRowsBounded)
{
    // A name of a megabyte is cut to 100 characters; "ä" counts as one.
    const std::string longName =
        std::string(99, 'x') + "\xC3\xA4\xC3\xA4" + std::string(1 << 20, 'y');
    // The first 100 characters are 99 times x and one "ä", together 101 bytes. Cutting by bytes
    // would split that "ä" and leave half a character.
    std::vector<ClassGame> games;
    ParseClassCsv(Header + longName + ";A;B;C;" + longName + ";4;8;2;40;;;" + Time +
                      ";Standardliste 0123abcd\r\n",
                  "f.csv", games);
    ASSERT_EQ(games.size(), 1u);
    // The ellipsis at the end, three bytes in UTF-8, is added to the 100 characters and not
    // counted among them.
    EXPECT_EQ(games[0].Name, std::string(99, 'x') + "\xC3\xA4\xE2\x80\xA6");
    EXPECT_EQ(games[0].Measures[3], games[0].Name);

    // Rows beyond the bound are left out, and the file says so.
    std::string many = Header;
    for (int i = 0; i < 7; ++i)
        many += Row;
    games.clear();
    // The last argument is the bound on games from this file: of seven good rows five are kept,
    // and Cut tells that more were there.
    const ClassFileRead read = ParseClassCsv(many, "f.csv", games, 5);
    EXPECT_EQ(games.size(), 5u);
    EXPECT_TRUE(read.Cut);
}

TEST(ClassFile, EveryColumnIsGuardedAgainstFormulasOnSave)
{
    // A game read from a file is checked, but the teacher's copy guards every cell all the same.
    ClassGame game;
    // Built by hand, since the reader would refuse a row with such a time, rate or list of
    // amounts. The texts start with =, +, -, @ or a tab, the signs by which a spreadsheet takes a
    // cell for a formula.
    game.Name = "=A";
    game.Measures = {"+B", "-C", "@D", "\tE"};
    game.m = "=1+1";
    game.c = "@SUM(A1:A9)";
    game.v = "-5,00";
    game.Rate = "+x";
    game.SurplusRate = "=2";
    game.Composition = "-x";
    game.Time = "=HYPERLINK(\"http://x\")";
    game.ListKind = "Standardliste";
    game.ListFingerprint = "0123abcd";
    game.Computer = "@x";
    game.File = "f";
    const std::string csv = ClassGamesCsv({game});
    // Skips the header, which ends at the first CR LF; what is left is the one row with its line
    // end.
    const std::string row = csv.substr(csv.find("\r\n") + 2);
    std::vector<std::string> cells(1);
    // A plain split at ';' is enough, although some cells are quoted: none of the texts above
    // contains a separator.
    for (const char character : row.substr(0, row.size() - 2)) {
        if (character == ';')
            cells.emplace_back();
        else
            cells.back() += character;
    }
    // The 13 columns, the computer and the 8 for guesses and effects. The name of the file a game
    // came from has no column.
    ASSERT_EQ(cells.size(), 22u) << row;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        SCOPED_TRACE(column);
        // A quoted cell is looked at behind its opening quote, because a spreadsheet takes the
        // quotes off before it decides what the cell is.
        const std::string cell =
            cells[column].starts_with('"') ? cells[column].substr(1) : cells[column];
        if (!cell.empty() && cell != "-5,00") {
            EXPECT_EQ(std::string_view("=+-@\t").find(cell.front()), std::string_view::npos)
                << cells[column];
        }
    }
    // A negative number stays a number.
    EXPECT_EQ(cells[7], "-5,00");
}

// A symbolic link, where this build can make one: MinGW's std::filesystem cannot on Windows,
// whose tests then go without the cases of links.
bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    // The overload with an error code does not throw, so a system without links shows as false and
    // the caller can leave the case out.
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

class ClassFolder : public testing::Test
{
protected:
    // gtest makes a new fixture object for each test, so every test constructs this member anew.
    TemporaryWorkingDirectory folder;
    std::string Path() const { return folder.Path().string(); }
};

// Writes records as a run of its own under name.
ClassFileState WriteAs(const std::string& folder, const std::string& name,
                       const std::vector<ClassRecord>& records)
{
    // Only the name is given; the run id is the state's own. The state is returned so that a test
    // can go on writing as the same run, which a second state under this name could not do.
    ClassFileState state{name};
    // Takes the state by reference and may put another name into it, when something that is not
    // the run's file sits at the old one.
    WriteClassFile(folder, state, records, ',');
    return state;
}

// The two games differ in the fourth measure and in the rate, so a test can tell which of them it
// got.
const std::vector<ClassRecord> Two = {
    {GameOf("Eva", {"A", "B", "C", "D"}, {4, 8, 2, 40, false}), "Standardliste 0123abcd", ""},
    {GameOf("Eva", {"A", "B", "C", "E"}, {3, 8, 2, 30, false}), "Standardliste 0123abcd", ""}};

TEST_F(ClassFolder, WrittenFilesAreReadBackAndOthersCounted)
{
    WriteAs(Path(), "profitrate-b.csv", Two);
    // Starts with one game and is then saved with two. Were the second save appended, the file
    // would end up with three rows.
    ClassFileState a = WriteAs(Path(), "profitrate-a.csv", {Two[1]});
    // Saving again replaces the file whole.
    EXPECT_EQ(WriteClassFile(Path(), a, Two, ','), ClassWrite::Written);
    EXPECT_EQ(a.FileName, "profitrate-a.csv");
    WriteBytes(folder.Path() / "notizen.txt", "Nicht von uns");
    // Named like a class file but with another header, so it shows that the content decides and
    // not the name alone.
    WriteBytes(folder.Path() / "profitrate-fremd.csv", "Name;Punkte\r\n");
    WriteBytes(folder.Path() / "profitrate-kaputt.csv", Header + Row + "Eva;A\r\n" + Row);
    // With the header on top of MaxClassFileSize bytes the file is just over the limit and is
    // skipped as a whole.
    WriteBytes(folder.Path() / "profitrate-gross.csv", Header + std::string(MaxClassFileSize, 'x'));
    // Neither this temporary file nor the dot file below shows up in a count: they are passed over
    // and not reported as skipped.
    WriteBytes(folder.Path() / "profitrate-c.csv.tmp-99999-0", Header + Row);
    WriteBytes(folder.Path() / ".versteckt", "x");
    std::filesystem::create_directory(folder.Path() / "profitrate-ordner.csv");
    // /dev/zero has no end, so a reader that followed the link and read to the end of the file
    // would not come back.
    const bool linked = MakeLink("/dev/zero", folder.Path() / "profitrate-link.csv");

    ClassFolderCache cache;
    const ClassFolderRead read = ReadClassFolder(Path(), &cache);
    EXPECT_EQ(read.State, ClassFolderRead::Folder::Read);
    // Two games each from a, b and kaputt make the six below. The broken row in kaputt costs that
    // row and not the file.
    EXPECT_EQ(read.FilesRead, 3);
    // notizen.txt, fremd, gross, the folder and the link.
    EXPECT_EQ(read.SkippedFiles, linked ? 5 : 4);
    EXPECT_EQ(read.SkippedRows, 1);
    EXPECT_FALSE(read.TooManyFiles);
    ASSERT_EQ(read.Games.size(), 6u);
    // Games come in the order of the file names, whichever file was written first: a holds 0 and
    // 1, b 2 and 3, kaputt 4 and 5.
    EXPECT_EQ(read.Games[0].File, "profitrate-a.csv");
    EXPECT_EQ(read.Games[4].File, "profitrate-kaputt.csv");
    // Read again with what the first read found: the same, and a file written since is new.
    EXPECT_EQ(ReadClassFolder(Path(), &cache), read);
    // One game in place of two, so the total falls from 6 to 5. A cache that kept the old entry
    // would still give 6.
    WriteClassFile(Path(), a, {Two[0]}, ',');
    const ClassFolderRead again = ReadClassFolder(Path(), &cache);
    EXPECT_EQ(again.Games.size(), 5u);
    // The read with the cache must equal one without it: the cache may save work but not change a
    // result.
    EXPECT_EQ(again, ReadClassFolder(Path()));
}

TEST_F(ClassFolder, FilesAreWrittenAndReadBackInAFolderWithUmlauts)
{
    // "Klasse 7b – Frau Müller" in UTF-8, as the program passes the folder's name.
    const std::string name = "Klasse 7b \xE2\x80\x93 Frau M\xC3\xBCller";
    // A path built from a u8string is taken as UTF-8 on every platform. From a plain std::string,
    // Windows would read the bytes in its own code page and the folder would get another name.
    const std::filesystem::path classFolder =
        folder.Path() / std::u8string(name.begin(), name.end());
    std::filesystem::create_directory(classFolder);
    // Each state brings a file name and a run id of its own, so two runs in one folder do not
    // meet.
    ClassFileState eva, jan;
    EXPECT_EQ(WriteClassFile(Path() + "/" + name, eva, {Two[0]}, ','), ClassWrite::Written);
    EXPECT_EQ(WriteClassFile(Path() + "/" + name, jan, {Two[1]}, ','), ClassWrite::Written);
    // Saved again: the run's file replaced whole under its name.
    EXPECT_EQ(WriteClassFile(Path() + "/" + name, eva, Two, ','), ClassWrite::Written);
    // The bytes are those of a single ClassCsv with both games and the run's id: nothing is left
    // of the first save.
    EXPECT_EQ(ReadBytes(classFolder / eva.FileName), ClassCsv(Two, ',', eva.RunId));

    const ClassFolderRead read = ReadClassFolder(Path() + "/" + name);
    EXPECT_EQ(read.State, ClassFolderRead::Folder::Read);
    EXPECT_EQ(read.FilesRead, 2);
    EXPECT_EQ(read.SkippedFiles, 0);
    EXPECT_EQ(read.Games.size(), 3u);
    // The empty prefix lists all names. A write that left its temporary file behind would make
    // this more than two.
    EXPECT_EQ(FilesStartingWith(classFolder, "").size(), 2u) << "no temporary file left";
}

TEST_F(ClassFolder, WhatOthersPutAtTheRunsNameIsLeftAloneAndNothingOutsideChanges)
{
    // Next to the class folder and not inside it, so that "../home/bashrc" in the relative link
    // below really leads here.
    const std::filesystem::path outside = folder.Path() / "home";
    const std::filesystem::path classFolder = folder.Path() / "klasse";
    std::filesystem::create_directory(outside);
    std::filesystem::create_directory(classFolder);
    WriteBytes(outside / "bashrc", "alias ls=ls\n");
    const struct
    {
        const char* name;
        // false: cannot be planted here
        std::function<bool(const std::filesystem::path& runsFile, const ClassFileState& run)> plant;
    } cases[] = {
        {"link to a file outside",
         [&](const auto& file, const ClassFileState&) {
             return MakeLink(outside / "bashrc", file);
         }},
        {"link to a file not there yet",
         [&](const auto& file, const ClassFileState&) {
             // A check that follows links would report that nothing is there, and writing through
             // the link would then create the file outside.
             return MakeLink(outside / "autostart.desktop", file);
         }},
        {"relative link out of the folder",
         [&](const auto& file, const ClassFileState&) {
             return MakeLink("../home/bashrc", file);
         }},
        {"another's read-only file",
         [&](const auto& file, const ClassFileState&) {
             WriteBytes(file, Header + "Fake" + Row.substr(3));
             // Read-only for its owner too, though renaming a file over it needs rights in the
             // folder only: the mode alone would not keep it from being replaced.
             std::filesystem::permissions(file, std::filesystem::perms(0444));
             return true;
         }},
        {"another run's file",
         [&](const auto& file, const ClassFileState&) {
             WriteBytes(file, ReadBytes(file.string() + ".kopie"));
             return true;
         }},
        {"another run's file with this run's id after a row",
         [&](const auto& file, const ClassFileState& run) {
             // The right id in the wrong place. Behind a row it does not count, so the file must
             // not pass for the run's own.
             WriteBytes(file, ClassCsv({Two[1]}, ',') + "Programmlauf;" + run.RunId + "\r\n");
             return true;
         }},
        {"a folder",
         [&](const auto& file, const ClassFileState&) {
             return std::filesystem::create_directory(file);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The state differs between the two rounds: in the first the run has written nothing yet,
        // in the second it knows of a file of its own that has since been swapped for something
        // else.
        for (const bool beforeFirstWrite : {false, true}) {
            SCOPED_TRACE(beforeFirstWrite ? "before the first write" : "after a write");
            std::filesystem::remove_all(classFolder);
            std::filesystem::create_directory(classFolder);
            ClassFileState state;
            // The name is already set before any write, which lets a case occupy it beforehand.
            const std::filesystem::path runsFile = classFolder / state.FileName;
            // Another run's file, to be put at this run's name.
            WriteBytes(runsFile.string() + ".kopie", ClassCsv({Two[0]}, ',', NewRunId()));
            if (!beforeFirstWrite) {
                WriteClassFile(classFolder.string(), state, {Two[0]}, ',');
                // Makes room for what is planted; the state still remembers its write.
                std::filesystem::remove(runsFile);
            }
            if (!test.plant(runsFile, state))
                continue;
            // symlink_status looks at the link itself, while status would report the file it leads
            // to.
            const auto planted = std::filesystem::symlink_status(runsFile);
            // Read only for a regular file: a folder and a link to nothing have no bytes to
            // compare.
            const std::string plantedBytes =
                std::filesystem::is_regular_file(planted) ? ReadBytes(runsFile) : "";

            // NewName and not Written: the games are saved, but under another name that the state
            // now holds.
            EXPECT_EQ(WriteClassFile(classFolder.string(), state, Two, ','), ClassWrite::NewName);
            EXPECT_NE(classFolder / state.FileName, runsFile);
            EXPECT_EQ(ReadBytes(classFolder / state.FileName), ClassCsv(Two, ',', state.RunId));
            // What was planted is as it was, and the games went nowhere else.
            EXPECT_EQ(std::filesystem::symlink_status(runsFile).type(), planted.type());
            if (std::filesystem::is_regular_file(planted)) {
                EXPECT_EQ(ReadBytes(runsFile), plantedBytes);
            }
            // A write through the link to nothing would show here as a second file,
            // autostart.desktop.
            EXPECT_EQ(FilesStartingWith(outside, ""), std::vector<std::string>{"bashrc"});
            EXPECT_EQ(ReadBytes(outside / "bashrc"), "alias ls=ls\n");
            // The next write goes to the new file as usual.
            EXPECT_EQ(WriteClassFile(classFolder.string(), state, {Two[1]}, ','),
                      ClassWrite::Written);
            std::error_code ignored;
            // Takes back the mode 0444 before the folder is cleared for the next round.
            // permissions() follows links, so one that leads nowhere gives an error, which does
            // not matter here.
            std::filesystem::permissions(runsFile, std::filesystem::perms(0644), ignored);
        }
    }
    // The run's file removed, by the teacher say: written again under its name.
    ClassFileState state;
    WriteClassFile(classFolder.string(), state, Two, ',');
    const std::string name = state.FileName;
    std::filesystem::remove(classFolder / name);
#ifndef _WIN32
    // Readable by the class whatever the umask, writable by its owner only.
    const mode_t umask = ::umask(077);
#endif
    // Nothing at the name is no stranger's file, so the run keeps its name and the result is
    // Written instead of NewName.
    EXPECT_EQ(WriteClassFile(classFolder.string(), state, Two, ','), ClassWrite::Written);
#ifndef _WIN32
    ::umask(umask);
#endif
    EXPECT_EQ(state.FileName, name);
#ifndef _WIN32
    struct stat info;
    ASSERT_EQ(::stat((classFolder / name).c_str(), &info), 0);
    // A umask of 077 would make an ordinary new file 0600. For 0644 the write has to set the mode
    // itself.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
#endif
}

TEST_F(ClassFolder, LineEndsHugeNamesAndAbsurdNumbersCostOnlyWhatIsShown)
{
    // Sixty files of line ends, each of its own length so that none is a copy of another:
    // nothing is made for a row before it is read.
    int lineEnds = 0;
    for (int i = 0; i < 60; ++i) {
        // The first file is exactly MaxClassFileSize long and the others one byte shorter each, so
        // the size limit lets them all through.
        const std::size_t count = MaxClassFileSize - Header.size() - std::size_t(i);
        WriteBytes(folder.Path() / ("profitrate-" + std::to_string(i) + ".csv"),
                   Header + std::string(count, '\n'));
        // A bare LF ends a row, so each of these bytes is an empty row that the reader counts as
        // skipped.
        lineEnds += int(count);
    }
    WriteBytes(folder.Path() / "profitrate-zahlen.csv",
               Header + "Eva;A;B;C;D;4;8;2;1e308;;;" + Time + ";Standardliste 0123abcd\r\n" + Row);
    const ClassFolderRead read = ReadClassFolder(Path());
    // The sixty files and the one with numbers. None is refused for having no good row.
    EXPECT_EQ(read.FilesRead, 61);
    EXPECT_EQ(read.Games.size(), 1u);
    // The one more is the row with a rate of 1e308; the row after it is the single game.
    EXPECT_EQ(read.SkippedRows, lineEnds + 1);
}

TEST_F(ClassFolder, GamesAreBoundedPerFileAndInAll)
{
    std::string full = Header;
    // Fills the file up to the last row that still fits, so what limits the games is the bound on
    // rows and not the size.
    while (full.size() + Row.size() <= MaxClassFileSize)
        full += Row;
    const std::size_t rowsInFull = (full.size() - Header.size()) / Row.size();
    // If a full file held no more rows than the bound allows, the test would show nothing; it then
    // stops here.
    ASSERT_GT(rowsInFull, MaxClassFileGames);
    // Two files more than are needed to reach the bound in all, so that some are left over when it
    // is reached.
    const int files = int(MaxClassGames / MaxClassFileGames) + 2;
    // Counting from 100 keeps the numbers at three digits, so the order by name is the order of i.
    // The number also lands in front of the first row and becomes part of its name, "0Eva" for
    // example.
    for (int i = 0; i < files; ++i) // each with a name of its own, no copy of another
        WriteBytes(folder.Path() / ("profitrate-" + std::to_string(100 + i) + ".csv"),
                   Header + std::to_string(i) + full.substr(Header.size()));
    ClassFolderCache cache;
    // The second round starts from a filled cache, where the games already held have to count
    // toward the bound as well.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first read" : "from the cache");
        const ClassFolderRead read = ReadClassFolder(Path(), &cache);
        EXPECT_EQ(read.Games.size(), MaxClassGames);
        EXPECT_TRUE(read.TooManyGames);
        // The files beyond the bound hold nothing, in the read and in what is kept for the next.
        EXPECT_EQ(read.FilesRead, int(MaxClassGames / MaxClassFileGames));
        // Counted over the files, since a cache that kept the games left out would grow past the
        // bound while the read itself still looked right.
        std::size_t cached = 0;
        for (const auto& [name, file] : cache.Files)
            cached += file.Games.size();
        EXPECT_EQ(cached, MaxClassGames);
    }
}

TEST_F(ClassFolder, MissingFolderAndFolderWithTooManyFiles)
{
    // A path that does not exist, an empty one and one that leads to a file all give Missing;
    // Unreadable is kept for a folder that is there but closed.
    EXPECT_EQ(ReadClassFolder(Path() + "/fehlt").State, ClassFolderRead::Folder::Missing);
    EXPECT_EQ(ReadClassFolder("").State, ClassFolderRead::Folder::Missing);
    WriteBytes(folder.Path() / "datei", "x");
    EXPECT_EQ(ReadClassFolder(Path() + "/datei").State, ClassFolderRead::Folder::Missing);

    const std::filesystem::path many = folder.Path() / "viele";
    std::filesystem::create_directory(many);
    // Numbers from 10000 on have the same width, so the order by name is the numeric one and the
    // five files beyond the limit are the last. The number before the row makes each file's
    // content its own.
    for (int i = 0; i < MaxClassFolderFiles + 5; ++i)
        WriteBytes(many / ("profitrate-" + std::to_string(10000 + i) + ".csv"),
                   Header + std::to_string(i) + Row);
    const ClassFolderRead read = ReadClassFolder(many.string());
    EXPECT_TRUE(read.TooManyFiles);
    // The limit cuts the list of files and does not refuse the folder: what lies within it is
    // still read.
    EXPECT_EQ(read.FilesRead, MaxClassFolderFiles);
    EXPECT_EQ(read.Games.size(), std::size_t(MaxClassFolderFiles));
    // The first by name.
    EXPECT_EQ(read.Games.back().File,
              "profitrate-" + std::to_string(10000 + MaxClassFolderFiles - 1) + ".csv");
}

TEST_F(ClassFolder, OnlyClassFilesCountTowardTheLimit)
{
    // Twice over the limit in number, by names without the class file's form and by temporary
    // ones. If the limit were applied before the names are sorted out, these could push out the
    // three real files.
    for (int i = 0; i < MaxClassFolderFiles + 10; ++i) {
        WriteBytes(folder.Path() / ("leer-" + std::to_string(i)), "");
        WriteBytes(folder.Path() / ("profitrate-" + std::to_string(i) + ".csv.tmp-1"), "");
    }
    // The name goes into the first field of the row too, or the three files would be copies of one
    // another and count as one.
    for (const char* name : {"profitrate-x.csv", "profitrate-y.csv", "profitrate-z.csv"})
        WriteBytes(folder.Path() / name, Header + name + Row);
    const ClassFolderRead read = ReadClassFolder(Path());
    EXPECT_FALSE(read.TooManyFiles);
    EXPECT_EQ(read.FilesRead, 3);
    EXPECT_EQ(read.Games.size(), 3u);
}

// Games of one run, "Spiel 1" to "Spiel count", as the run writes them.
std::vector<ClassRecord> GamesOfOneRun(int count, const std::string& player = "Eva")
{
    std::vector<ClassRecord> records;
    // The number in the fourth measure tells the games apart; everything else is the same in each
    // of them.
    for (int i = 1; i <= count; ++i)
        records.push_back(
            {GameOf(player, {"A", "B", "C", "Spiel " + std::to_string(i)}, {4, 8, 2, 40, false}),
             "Standardliste 0123abcd", ""});
    return records;
}

TEST_F(ClassFolder, ARunKnowsItsFileWhateverOwnerInodeAndTimeTheShareReports)
{
    // What school shares report: CIFS mounted with uid= and NFS with all_squash show another
    // owner, some shares number the files anew on every look, others set the time at close.
    long long fresh = 0;
    const struct
    {
        const char* name;
        // Changes what a look at the folder reports about an entry, not the file itself. So the
        // conditions of a share can be had on a local disk.
        std::function<void(const std::string&, FolderEntry&)> report;
    } cases[] = {
        {"as it is", nullptr},
        {"another owner",
         [](const std::string&, FolderEntry& entry) {
             entry.OwnedByUser = false;
         }},
        {"new inode numbers",
         [&](const std::string&, FolderEntry& entry) {
             // The counter is shared by the cases and not reset, so no number comes back at a
             // later look, not even in the next case.
             entry.Inode = (unsigned long long)(1000 + ++fresh);
         }},
        {"a late write time",
         [&](const std::string&, FolderEntry& entry) {
             entry.Modified += ++fresh * 1'000'000;
         }},
        {"all three",
         [&](const std::string&, FolderEntry& entry) {
             // All that a run might use to recognise its file from outside is wrong at once; what
             // is left to go by is the content.
             entry.OwnedByUser = false;
             entry.Inode = (unsigned long long)(1000 + ++fresh);
             entry.Modified += fresh * 1'000'000;
             entry.Changed += fresh * 1'000'000;
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(folder.Path() / "klasse");
        std::filesystem::create_directory(folder.Path() / "klasse");
        const std::string classFolder = Path() + "/klasse";
        // The filter stays in force beyond this object and this test, so it is taken off again at
        // the end of each case.
        SetFolderEntryFilter(test.report);
        ClassFileState run;
        const std::string name = run.FileName;
        const std::vector<ClassRecord> games = GamesOfOneRun(5);
        ClassFolderCache cache;
        // Saves after each game, as a run does: first 1 game, then 2, up to 5, each time the whole
        // list so far.
        for (std::size_t played = 1; played <= games.size(); ++played) {
            const std::vector<ClassRecord> sofar(games.begin(),
                                                 games.begin() + std::ptrdiff_t(played));
            // A run that took its own file for another's would answer NewName and leave the old
            // file behind. The folder would then hold the earlier games twice.
            EXPECT_EQ(WriteClassFile(classFolder, run, sofar, ','), ClassWrite::Written);
            EXPECT_TRUE(ClassFileHolds(classFolder, run));
            // The teacher sees each game once, at every read.
            const ClassFolderRead read = ReadClassFolder(classFolder, &cache);
            // One state and one cache through all five rounds: a new write must be seen although
            // the cache already knows this file name.
            ASSERT_EQ(read.Games.size(), played);
            std::set<std::string> seen;
            for (const ClassGame& game : read.Games)
                EXPECT_TRUE(seen.insert(game.Measures[3]).second) << game.Measures[3];
        }
        EXPECT_EQ(run.FileName, name);
        // One file under the first name, so no round has moved to another name or left a temporary
        // file.
        EXPECT_EQ(FilesStartingWith(classFolder, ""), std::vector<std::string>{name});
        SetFolderEntryFilter(nullptr);
    }
}

TEST_F(ClassFolder, FilesOfOneSizeUnderOneNumberAreEachRead)
{
    // A share may give two files one inode number, and a file replaced meanwhile may pass its
    // number on to another's new file: files of one size then look alike to a folder's look.
    // Two runs' files of the same size: each run's games count.
    ClassFileState anna, ben;
    // "Anna" and "Bert" have the same length and the ids have a fixed one, which makes the two
    // files equal in size but not in content.
    WriteClassFile(Path(), anna, GamesOfOneRun(3, "Anna"), ',');
    WriteClassFile(Path(), ben, GamesOfOneRun(3, "Bert"), ',');
    // Without equal sizes the files could be told apart at a look and the test would miss its
    // point.
    ASSERT_EQ(std::filesystem::file_size(folder.Path() / anna.FileName),
              std::filesystem::file_size(folder.Path() / ben.FileName));
    // Every entry now reports the number 7. Size and number together suggest one file with two
    // names, so only the content can settle it.
    SetFolderEntryFilter([](const std::string&, FolderEntry& entry) { entry.Inode = 7; });
    const ClassFolderRead read = ReadClassFolder(Path());
    SetFolderEntryFilter(nullptr);
    // Three games of each run; taking one file for a link to the other would give 3 games and 1
    // copy.
    EXPECT_EQ(read.Games.size(), 6u);
    EXPECT_EQ(read.FilesRead, 2);
    EXPECT_EQ(read.Copies, 0);
}

TEST_F(ClassFolder, TheRunSeesWhenItsFileNoLongerHoldsWhatItWrote)
{
    const std::vector<ClassRecord> games = GamesOfOneRun(3);
    ClassFileState run;
    EXPECT_FALSE(ClassFileHolds(Path(), run)) << "nothing written yet";
    WriteClassFile(Path(), run, games, ',');
    const std::filesystem::path file = folder.Path() / run.FileName;
    const std::string written = ReadBytes(file);
    // What counts is the content together with the kind of entry. The same bytes in a new file
    // hold, but a link to the same bytes does not.
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool holds;
    } cases[] = {
        {"as written", [] {}, true},
        {"removed", [&] { std::filesystem::remove(file); }, false},
        {"replaced by another's file", [&] { WriteBytes(file, ClassCsv({games[0]}, ',')); }, false},
        {"cut short", [&] { WriteBytes(file, written.substr(0, written.size() - 10)); }, false},
        {"a row added", [&] { WriteBytes(file, written + Row); }, false},
        {"put back as a copy", [&] { WriteBytes(file, written); }, true},
        {"a link to a copy",
         [&] {
             WriteBytes(folder.Path() / "kopie", written);
             std::filesystem::remove(file);
             // Where links cannot be made, other bytes stand in, so the case still expects false
             // and needs no exception.
             if (!MakeLink(folder.Path() / "kopie", file))
                 WriteBytes(file, "no links here");
         },
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Removed first, because a case may have left a link or nothing at all: writing to a link
        // would change the file it leads to and keep the link.
        std::filesystem::remove(file);
        WriteBytes(file, written);
        test.change();
        EXPECT_EQ(ClassFileHolds(Path(), run), test.holds);
    }
    // A folder that is gone answers false as well and does not throw.
    EXPECT_FALSE(ClassFileHolds(Path() + "/fehlt", run));
    // A copy of the run's own file at its name holds only its games: it is written over.
    std::filesystem::remove(file);
    WriteBytes(file, written);
    // The copy carries the run's id under the header, which is what makes it the run's own. So it
    // is replaced under the same name and the result is Written.
    EXPECT_EQ(WriteClassFile(Path(), run, GamesOfOneRun(4), ','), ClassWrite::Written);
    EXPECT_TRUE(ClassFileHolds(Path(), run));
}

TEST_F(ClassFolder, EveryGameCountsOnceAndJunkHidesNone)
{
    // A run's file, an earlier copy of it, a later copy, and ten links to a big file of another
    // run; a file of before and its copy; then junk that sorts first: two thousand empty files
    // named as class files, and files of other content under such names.
    ClassFileState eva;
    WriteClassFile(Path(), eva, GamesOfOneRun(2), ',');
    // Keeps the state after two games. It later comes back as a copy that holds only a part of
    // what the run's file has by then.
    const std::string early = ReadBytes(folder.Path() / eva.FileName);
    WriteClassFile(Path(), eva, GamesOfOneRun(3), ',');
    WriteBytes(folder.Path() / "profitrate-z-fruehe-kopie.csv", early);
    std::filesystem::copy_file(folder.Path() / eva.FileName,
                               folder.Path() / "profitrate-z-kopie.csv");
    ClassFileState big{"profitrate-grosse.csv"};
    WriteClassFile(Path(), big, GamesOfOneRun(5000, "Ben"), ',');
    bool linked = true;
    // Stops at the first link that fails; linked then tells the expected count of copies that
    // there are none to add.
    for (int i = 0; i < 10 && linked; ++i) {
        std::error_code error;
        std::filesystem::create_hard_link(
            folder.Path() / big.FileName,
            folder.Path() / ("profitrate-link-" + std::to_string(i) + ".csv"), error);
        linked = !error;
    }
    // Without a run id, so that these two files can be known as copies only by having the same
    // content.
    const std::string before = Header + Row;
    WriteBytes(folder.Path() / "profitrate-vorher.csv", before);
    WriteBytes(folder.Path() / "profitrate-vorher-kopie.csv", before);
    // More empty files than the limit for class files, with names that sort before the real ones.
    // They must not use up the limit.
    for (int i = 0; i < MaxClassFolderFiles + 10; ++i)
        WriteBytes(folder.Path() / ("profitrate-0000-" + std::to_string(i) + ".csv"), "");
    for (int i = 0; i < 20; ++i)
        WriteBytes(folder.Path() / ("profitrate-0001-" + std::to_string(i) + ".csv"),
                   "Keine Spieldatei " + std::to_string(i));

    ClassFolderCache cache;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first read" : "from the cache");
        const ClassFolderRead read = ReadClassFolder(Path(), &cache);
        EXPECT_FALSE(read.TooManyFiles);
        EXPECT_FALSE(read.TooManyGames);
        // Three games of Eva's run, 5000 of Ben's and the one in the file without an id.
        EXPECT_EQ(read.Games.size(), 3u + 5000u + 1u);
        EXPECT_EQ(read.FilesRead, 3);
        // The early copy, the later copy and the second file without an id make 3, and each hard
        // link adds one. They are reported as copies, not as skipped files.
        EXPECT_EQ(read.Copies, 3 + (linked ? 10 : 0));
        EXPECT_EQ(read.SkippedFiles, MaxClassFolderFiles + 10 + 20);
        // Counts per game and not in total: a game lost and another counted twice would leave the
        // sum as it is.
        std::map<std::string, int> evas;
        for (const ClassGame& game : read.Games)
            if (game.Name == "Eva")
                ++evas[game.Measures[3]];
        EXPECT_EQ(evas, (std::map<std::string, int>{
                            {"D", 1}, {"Spiel 1", 1}, {"Spiel 2", 1}, {"Spiel 3", 1}}));
    }
}

TEST_F(ClassFolder, TemporaryFilesOfDeadWritesGoByAge)
{
    const auto age = [&](const std::string& name, int seconds) {
        const std::filesystem::path path = folder.Path() / name;
#ifdef _WIN32
        // The link itself cannot be aged here; a link is left alone by its kind anyway.
        std::error_code error;
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds),
            error);
#else
        // Access and write time, in this order. AT_SYMLINK_NOFOLLOW ages the link itself;
        // otherwise the time of home-datei would change and the link would stay young.
        const timespec times[2] = {{std::time(nullptr) - seconds, 0},
                                   {std::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
#endif
    };
    WriteBytes(folder.Path() / "profitrate-a.csv.tmp-alt", Header);
    // A minute to either side of the limit leaves room for the time the test itself takes, so a
    // slow machine does not change the outcome.
    age("profitrate-a.csv.tmp-alt", DeadTemporaryAge + 60);
    WriteBytes(folder.Path() / "profitrate-b.csv.tmp-jung", Header);
    age("profitrate-b.csv.tmp-jung", DeadTemporaryAge - 60);
    // Old enough, but not a temporary file of a class file by its name, so it has to stay.
    WriteBytes(folder.Path() / "notizen.tmp-alt", "x");
    age("notizen.tmp-alt", DeadTemporaryAge + 60);
    WriteBytes(folder.Path() / "home-datei", "x");
    const bool linked =
        MakeLink(folder.Path() / "home-datei", folder.Path() / "profitrate-c.csv.tmp-link");
    if (linked)
        age("profitrate-c.csv.tmp-link", DeadTemporaryAge + 60);
    // A folder with a fitting name and age: only regular files may go.
    std::filesystem::create_directory(folder.Path() / "profitrate-d.csv.tmp-ordner");
    age("profitrate-d.csv.tmp-ordner", DeadTemporaryAge + 60);

    const ClassFolderRead read = ReadClassFolder(Path());
    // Of the aged entries only profitrate-a.csv.tmp-alt has the name, the age and the kind at
    // once.
    EXPECT_EQ(read.RemovedTemporaries, 1);
    // In the order of the names, as it is compared element by element with the listing.
    std::vector<std::string> left = {"home-datei", "notizen.tmp-alt", "profitrate-b.csv.tmp-jung",
                                     "profitrate-c.csv.tmp-link", "profitrate-d.csv.tmp-ordner"};
    if (!linked)
        std::erase(left, "profitrate-c.csv.tmp-link");
    EXPECT_EQ(FilesStartingWith(folder.Path(), ""), left);
    EXPECT_EQ(ReadBytes(folder.Path() / "home-datei"), "x");
}

TEST_F(ClassFolder, UnreadableFolderAndFailedWrite)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder's mode bits do not close it on Windows";
#else
    // The mode bits do not hold root back, so the folder would open and the checks below would
    // fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes every folder";
    const std::filesystem::path locked = folder.Path() / "zu";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0);
    // The folder exists, which sets it apart from a missing one: the teacher can be told that
    // access is lacking.
    EXPECT_EQ(ReadClassFolder(locked.string()).State, ClassFolderRead::Folder::Unreadable);
    ClassFileState state;
    const ClassFileState before = state;
    // The write reports the closed folder by throwing, not by a ClassWrite value, so a caller has
    // to be ready for both.
    EXPECT_NE(Failure([&] { WriteClassFile(locked.string(), state, {}, ','); }), "(no failure)");
    // A failed write must not move the run to another name, or a later try would start a second
    // file.
    EXPECT_EQ(state.FileName, before.FileName);
    ::chmod(locked.c_str(), 0700);
#endif
}

TEST_F(ClassFolder, WriteIntoMissingFolderFails)
{
    ClassFileState state;
    // The missing folder is not created on the way; the failure reaches the caller as it does for
    // a closed one.
    EXPECT_NE(Failure([&] { WriteClassFile(Path() + "/fehlt", state, {}, ','); }), "(no failure)");
}

} // namespace
