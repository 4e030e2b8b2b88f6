// Bad list files: huge, binary, unreadable or hostile. The program goes on, no list is lost, the
// user is told. Failing saves are tested in failing_saves_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/program.h"
#include "disk_faults.h"
#include "editor/tform2.h"
#include "game_window/tform1.h"
#include "list_builders.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "robustness_fixture.h"
#include "save_watch.h"
#include "shell/dialogs.h"
#include "shell/text_codec.h"
#include "start/tform3.h"
#include "test_support.h"
#include "waiting_process.h"
#include "window_test_support.h"

namespace fs = std::filesystem;
using namespace std::literals;

namespace {

const QString MissingListMessage =
    QStringLiteral("message: Die Datei \"standardliste.txt\" ist nicht zu finden.\n"
                   "Das Programm wird abgebrochen.");

// Lines of random bytes (everything but CR, LF and NUL), 0 to 80 bytes long.
std::vector<std::string> RandomLines(std::mt19937& random, int count)
{
    std::uniform_int_distribution<int> length(0, 80);
    std::uniform_int_distribution<int> byte(1, 255);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line;
        for (int k = length(random); k > 0; --k) {
            int b = byte(random);
            while (b == '\r' || b == '\n')
                b = byte(random);
            line += static_cast<char>(b);
        }
        lines.push_back(line);
    }
    return lines;
}

// The lines joined by CR LF, lone CR and lone LF in turn.
std::string MixedLineEnds(const std::vector<std::string>& lines)
{
    static const char* const ends[] = {"\r\n", "\r", "\n"};
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i)
        bytes += lines[i] + ends[i % 3];
    return bytes;
}

// The first line index that "Werte" reads and the list lacks, row by row as it fills the grid.
std::optional<int> FirstMissingForWerte(int count)
{
    for (int n = 1; n <= MeasureCount; ++n)
        for (int line :
             {NameLine(n), CommentLine(n), MAmountLine(n), CAmountLine(n), VAmountLine(n)})
            if (line >= count)
                return line;
    return std::nullopt;
}

} // namespace

namespace {

struct BinaryCase
{
    const char* name;
    std::string bytes;
    std::vector<std::string> lines; // as the program reads them
};

// The row's name in the test's name, in place of its bytes.
void PrintTo(const BinaryCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<BinaryCase> BinaryCases()
{
    std::mt19937 random(20260101);
    const std::vector<std::string> binary = RandomLines(random, 95);
    // A NUL inside line 41 ends the list there; after it come bytes of any kind, NULs and CRs
    // among them.
    std::vector<std::string> beforeNul = RandomLines(random, 41);
    std::string cut =
        MixedLineEnds({beforeNul.begin(), beforeNul.end() - 1}) + beforeNul.back() + "\0\r\n"s;
    for (int i = 0; i < 4096; ++i)
        cut += static_cast<char>(random());
    return {
        {"RandomBytesEndedByCrLfCrAndLf", MixedLineEnds(binary), binary},
        {"RandomBytesWithANulInLine41AndGarbageAfterIt", cut, beforeNul},
    };
}

} // namespace

class BinaryListFiles : public Robustness, public testing::WithParamInterface<BinaryCase>
{};

TEST_P(BinaryListFiles, NeitherCrashNorChangeAByte)
{
    const BinaryCase& c = GetParam();
    {
        WriteBytes(StandardListFile, c.bytes);

        ShowGame();
        EXPECT_EQ(Dialogs::Recorded(), QStringList{});
        EXPECT_EQ(TileNames(), Names(c.lines));

        Dialogs::Recorded().clear();
        Werte();
        const std::optional<int> missing = FirstMissingForWerte(int(c.lines.size()));
        if (missing) {
            EXPECT_EQ(Dialogs::Recorded(),
                      Errors(QStringLiteral("List index out of bounds (%1)").arg(*missing)));
            EXPECT_FALSE(Editor()->isVisible());
        } else {
            EXPECT_EQ(Dialogs::Recorded(), QStringList{});
            ASSERT_TRUE(Editor()->isVisible());
            EXPECT_EQ(Editor()->StringGrid1->Cell(2, 18), FromCp1252(c.lines[CommentLine(18)]));
            // Amounts the game cannot read are refused, and nothing is written.
            Speichern();
            ASSERT_EQ(Dialogs::Recorded().size(), 1);
            EXPECT_TRUE(Dialogs::Recorded().front().startsWith(QStringLiteral(
                "message: Die Werte wurden nicht gespeichert.\nBei der Maßnahme 1 ")));
            EXPECT_FALSE(std::filesystem::exists(OwnListFile));
            // With amounts put right, the rest is saved unchanged: the same bytes, every line
            // ended by CR LF.
            std::vector<std::string> lines = c.lines;
            for (int n = 1; n <= MeasureCount; ++n) {
                for (int col = 3; col <= 5; ++col)
                    Editor()->StringGrid1->SetCell(col, n, QStringLiteral("0"));
                lines[MAmountLine(n)] = lines[CAmountLine(n)] = lines[VAmountLine(n)] = "0";
            }
            Dialogs::Recorded().clear();
            Speichern();
            EXPECT_EQ(Dialogs::Recorded(), QStringList{});
            EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(lines));
        }
        EXPECT_EQ(ReadBytes(StandardListFile), c.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Robustness, BinaryListFiles, testing::ValuesIn(BinaryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Robustness, LongLinesAreShownInPartAndSavedWhole)
{
    // A name and a comment of 400 KB each, as long as the size limit of a list allows, words
    // of six letters: every paint of the tile, the status line or the grid cell would lay out
    // all of them.
    std::vector<std::string> lines = ValidLines();
    std::string& name = lines[NameLine(1)];
    std::string& comment = lines[CommentLine(1)];
    for (std::string* line : {&name, &comment}) {
        line->assign(400 << 10, 'x');
        for (std::size_t i = 6; i < line->size(); i += 7)
            (*line)[i] = ' ';
    }
    name.replace(0, 6, "Anfang");
    comment.replace(0, 6, "Erkl\xE4r"); // Windows-1252
    WriteBytes(StandardListFile, ListBytes(lines));

    ShowGame();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_TRUE(TileNames().front().startsWith(QStringLiteral("Anfang xxxxxx")));
    QTest::keyClicks(Game()->Edit1, "Rot");
    QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
    QTest::mouseClick(Game()->findChild<TileLabel*>(QStringLiteral("TileLabel1")), Qt::LeftButton);
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_TRUE(Game()->Panel1->text().startsWith(QStringLiteral("Erklär xxxxxx")));
    // The tile and the status line hold no more than they can show, so painting them stays quick.
    EXPECT_LT(TileNames().front().size(), 10'000);
    EXPECT_LT(Game()->Panel1->text().size(), 10'000);
    EXPECT_FALSE(Game()->grab().isNull());

    Werte();
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->StringGrid1->Cell(1, 1).size(), qsizetype(name.size()));
    EXPECT_FALSE(Editor()->grab().isNull());
    Speichern();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_TRUE(ReadLarge(OwnListFile) == ListBytes(lines));
}

namespace {

enum class Obstacle
{
    Folder,
    NoReadPermission,
    NamedPipe,
    DanglingLink,
    OverTheLimit,
};

void PlaceObstacle(Obstacle kind, const char* name)
{
    switch (kind) {
    case Obstacle::Folder:
        fs::create_directory(name);
        break;
    case Obstacle::NoReadPermission:
        WriteBytes(name, ListBytes(ValidLines("Gesperrt ")));
        ::chmod(name, 0);
        break;
    case Obstacle::NamedPipe:
        ::mkfifo(name, 0644);
        break;
    case Obstacle::DanglingLink:
        fs::create_symlink("fehlt.txt", name);
        break;
    case Obstacle::OverTheLimit:
        // A good list, then holes up to one byte over the limit: read whole, it would be played.
        WriteBytes(name, ListBytes(ValidLines("Zu gro\xdf ")));
        fs::resize_file(name, ListFileMaxBytes + 1);
        break;
    }
}

struct UnreadableCase
{
    const char* name;
    const char* file;
    Obstacle obstacle;
    bool gameEnds;     // the game window tells that no list exists and ends the program
    const char* error; // else the error of both the game window and "Werte"
};

// The row's name in the test's name, in place of its bytes.
void PrintTo(const UnreadableCase& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

// The game window and "Werte", each on a fresh start, with the case's file in the way and a good
// standard list where the case leaves it alone.
class UnreadableLists : public Robustness, public testing::WithParamInterface<UnreadableCase>
{
protected:
    void SetUp() override
    {
        const UnreadableCase& c = GetParam();
        if (std::string(c.file) != StandardListFile)
            WriteBytes(StandardListFile, ListBytes(ValidLines()));
        PlaceObstacle(c.obstacle, c.file);
        Robustness::SetUp();
    }
    void Check()
    {
        const UnreadableCase& c = GetParam();
        EXPECT_EQ(EndsTheProgram([this] { Game()->show(); }), c.gameEnds);
        EXPECT_EQ(Dialogs::Recorded(), c.gameEnds ? QStringList{MissingListMessage}
                                                  : Errors(QString::fromLatin1(c.error)));
        EXPECT_EQ(TileCount(Game()), 0);
        if (!c.gameEnds) {
            // The game window stays, and plays once the list can be read.
            EXPECT_TRUE(Game()->isVisible());
        }

        Dialogs::Recorded().clear();
        Werte();
        EXPECT_EQ(Dialogs::Recorded(),
                  Errors(c.gameEnds ? QStringLiteral("Cannot open file standardliste.txt.")
                                    : QString::fromLatin1(c.error)));
        EXPECT_FALSE(Editor()->isVisible());
    }
};

TEST_P(UnreadableLists, AreReportedAndNeitherBlockNorEndTheProgramUnasked)
{
    Check();
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, UnreadableLists,
    testing::Values(
        UnreadableCase{"TheStandardListIsAFolder", StandardListFile, Obstacle::Folder, true, ""},
        UnreadableCase{"TheStandardListIsANamedPipe", StandardListFile, Obstacle::NamedPipe, false,
                       "Cannot open file standardliste.txt."},
        UnreadableCase{"TheStandardListIsALinkToNothing", StandardListFile, Obstacle::DanglingLink,
                       true, ""},
        UnreadableCase{"TheOwnListIsANamedPipe", OwnListFile, Obstacle::NamedPipe, false,
                       "Cannot open file eigenliste.txt."},
        UnreadableCase{"TheStandardListIsOverOneMegabyte", StandardListFile, Obstacle::OverTheLimit,
                       false,
                       "Cannot open file standardliste.txt. Die Datei ist gr\xf6\xdf"
                       "er als 1 MB und damit keine Ma\xdfnahmenliste."},
        UnreadableCase{"TheOwnListIsOverOneMegabyte", OwnListFile, Obstacle::OverTheLimit, false,
                       "Cannot open file eigenliste.txt. Die Datei ist gr\xf6\xdf"
                       "er als 1 MB und damit keine Ma\xdfnahmenliste."}),
    CaseName);

class UnreadableListsByPermission : public UnreadableLists
{};

TEST_P(UnreadableListsByPermission, WithoutReadPermissionAreReported)
{
    WriteBytes("probe.txt", "");
    ::chmod("probe.txt", 0);
    if (::access("probe.txt", R_OK) == 0)
        GTEST_SKIP() << "this user reads files without read permission";
    Check();
}

INSTANTIATE_TEST_SUITE_P(Robustness, UnreadableListsByPermission,
                         testing::Values(UnreadableCase{"TheStandardListMayNotBeRead",
                                                        StandardListFile,
                                                        Obstacle::NoReadPermission, false,
                                                        "Cannot open file standardliste.txt."},
                                         UnreadableCase{"TheOwnListMayNotBeRead", OwnListFile,
                                                        Obstacle::NoReadPermission, false,
                                                        "Cannot open file eigenliste.txt."}),
                         CaseName);

TEST_F(Robustness, HostileListsNearTheLimitLeaveEveryWindowUsable)
{
    // An amount of 256 KB is quoted by the failure it causes: the error box shows the start.
    std::vector<std::string> lines = ValidLines();
    lines[MAmountLine(3)] = std::string(1 << 18, 'z');
    // 256 K empty lines after the 90, the most lines 256 KB can hold; saved with CR LF, the
    // list stays below the limit and can be read again.
    std::string bytes = ListBytes(lines) + std::string(1 << 18, '\n');
    WriteBytes(StandardListFile, bytes);

    ShowGame();
    EXPECT_EQ(TileNames(), Names(lines));
    QTest::keyClicks(Game()->Edit1, "Rot");
    QTest::mouseClick(Game()->BitBtn2, Qt::LeftButton);
    Dialogs::Recorded().clear();
    QTest::mouseClick(Game()->findChild<TileLabel*>(QStringLiteral("TileLabel3")), Qt::LeftButton);
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    const QString error = Dialogs::Recorded().front();
    EXPECT_TRUE(error.startsWith(QStringLiteral("error: 'zzzz"))) << error.left(80).toStdString();
    // The line is quoted up to 1000 characters, so the whole failure text fits the box.
    EXPECT_EQ(error, QStringLiteral("error: '") + QString(1000, QLatin1Char('z')) +
                         QStringLiteral("…' is not a valid floating point value."))
        << error.right(120).toStdString();
    // The game goes on: another measure can be picked.
    Dialogs::Recorded().clear();
    QTest::mouseClick(Game()->findChild<TileLabel*>(QStringLiteral("TileLabel5")), Qt::LeftButton);
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});

    // The editor fills, and a save writes the 90 lines and every extra empty line back.
    Werte();
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->StringGrid1->Cell(3, 3).size(), 1 << 18);
    // The amount the game cannot read is refused, quoted in part; put right, the list saves.
    Dialogs::Recorded().clear();
    Speichern();
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    EXPECT_TRUE(
        Dialogs::Recorded().front().contains(QString(40, QLatin1Char('z')) + QChar(0x2026)));
    EXPECT_FALSE(std::filesystem::exists(OwnListFile));
    Editor()->StringGrid1->SetCell(3, 3, QStringLiteral("3"));
    lines[MAmountLine(3)] = "3";
    Dialogs::Recorded().clear();
    Speichern();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    std::string saved = ListBytes(lines);
    for (int i = 0; i < (1 << 18); ++i)
        saved += "\r\n";
    EXPECT_TRUE(ReadLarge(OwnListFile) == saved);
}
