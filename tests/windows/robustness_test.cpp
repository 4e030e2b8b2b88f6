// Bad list files and failing saves: the program goes on, no list is lost, the user is told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <csignal>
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
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dialogs.h"
#include "app/forms.h"
#include "app/program.h"
#include "app/text_codec.h"
#include "editor/tform2.h"
#include "game/tform1.h"
#include "list_builders.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "save_watch.h"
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

// A list file of about 100 MB: a complete list, then lines of 100 bytes and one of 8 MB. Made
// once per test process, in its own folder, and removed when the process ends.
class HugeList
{
public:
    static const HugeList& Get()
    {
        static const HugeList list;
        return list;
    }
    ~HugeList()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const fs::path& File() const { return file_; }
    std::uintmax_t Size() const { return size_; }
    const std::string& Head() const { return head_; } // the first 90 lines as written
    const std::string& Tail() const { return tail_; } // the last megabyte

    // A link to the file, as a file of the working folder.
    void LinkAs(const fs::path& name) const
    {
        std::error_code failed;
        fs::create_hard_link(file_, name, failed);
        if (failed)
            fs::copy_file(file_, name);
    }

private:
    HugeList()
    {
        char pattern[] = "/tmp/profitrate-huge-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        file_ = folder_ / "liste.txt";
        head_ = ListBytes(ValidLines());
        std::string content = head_;
        constexpr int extraLines = 1'000'000;
        content.reserve(content.size() + extraLines * 100 + (9 << 20));
        char line[101];
        for (int i = 0; i < extraLines; ++i) {
            if (i == extraLines / 2)
                content.append(8 << 20, 'L').append("\r\n");
            std::snprintf(line, sizeof line, "Zusatz %07d %-83s\r\n", i, "mit Text bis Spalte 98");
            content.append(line, 100);
        }
        WriteBytes(file_, content);
        size_ = content.size();
        tail_ = content.substr(content.size() - (1 << 20));
    }

    fs::path folder_;
    fs::path file_;
    std::uintmax_t size_ = 0;
    std::string head_;
    std::string tail_;
};

// Sets or clears the immutable attribute, which even the superuser must respect.
bool SetImmutable(const fs::path& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Makes a file or folder unwritable for its lifetime: by its mode bits, and where they do not
// bind (the superuser), by the immutable attribute. Works() is false where neither does.
class WriteProtection
{
public:
    explicit WriteProtection(fs::path path) : path_(std::move(path))
    {
        struct stat info;
        ::stat(path_.c_str(), &info);
        mode_ = info.st_mode & 07777;
        ::chmod(path_.c_str(), mode_ & ~0222);
        if (::access(path_.c_str(), W_OK) == 0)
            immutable_ = SetImmutable(path_, true);
    }
    ~WriteProtection() { Lift(); }
    bool Works() const { return ::access(path_.c_str(), W_OK) != 0; }
    void Lift()
    {
        if (immutable_)
            SetImmutable(path_, false);
        immutable_ = false;
        ::chmod(path_.c_str(), mode_);
    }

private:
    fs::path path_;
    mode_t mode_ = 0;
    bool immutable_ = false;
};

// A tmpfs of the given size mounted on a new folder, unmounted again at the end; Mounted() is
// false where the system does not allow it.
class SmallDisk
{
public:
    SmallDisk(const fs::path& folder, const char* size) : folder_(folder)
    {
        fs::create_directory(folder_);
        const std::string options = std::string("size=") + size;
        mounted_ =
            ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// Fills the disk that holds folder until nothing more fits.
void FillDisk(const fs::path& folder)
{
    const int fd = ::open((folder / "fuellung").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// Lets files of this process grow to at most limit bytes for its lifetime; a write beyond it
// fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace

class Robustness : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateForms();
        Form1->DecimalSeparator = ',';
        Form2->DecimalSeparator = ',';
        Dialogs::Recorded().clear();
    }
    void TearDown() override { DestroyForms(); }

    // Shows the game window and lets its first activation build the board, or fail.
    static void ShowGame()
    {
        Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return TileCount() > 0 || !Dialogs::Recorded().isEmpty(); }));
    }
    static QStringList TileNames()
    {
        QStringList names;
        for (int n = 1; n <= MeasureCount; ++n) {
            const auto* label = Form1->findChild<TileLabel*>(QStringLiteral("TileLabel%1").arg(n));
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
    static void Werte() { Form3->BitBtn2->click(); }
    static void Speichern() { QTest::mouseClick(Form2->Button2, Qt::LeftButton); }
    // Types text into a cell of the editor and ends editing with Enter.
    static void TypeIntoCell(int col, int row, const char* text)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
        Form2->StringGrid1->SetCurrent(col, row);
        // The first character opens the in-place editor, which takes the keyboard.
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(Form2->StringGrid1->Cell(col, row), QString::fromLatin1(text));
    }
    // Opens the values editor on the lists as they are and types name over the first name.
    static void EditFirstName(const char* name)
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

    TemporaryWorkingDirectory folder;
};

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
            EXPECT_FALSE(Form2->isVisible());
        } else {
            EXPECT_EQ(Dialogs::Recorded(), QStringList{});
            ASSERT_TRUE(Form2->isVisible());
            EXPECT_EQ(Form2->StringGrid1->Cell(2, 18), FromCp1252(c.lines[CommentLine(18)]));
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
                    Form2->StringGrid1->SetCell(col, n, QStringLiteral("0"));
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

TEST_F(Robustness, AHundredMegabyteListIsPlayedEditedAndSavedWhole)
{
    const HugeList& huge = HugeList::Get();
    huge.LinkAs(StandardListFile);

    ShowGame();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_EQ(TileNames(), Names(ValidLines()));

    Werte();
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_EQ(Form2->StringGrid1->Cell(1, 1), "Name 1");
    EXPECT_EQ(Form2->StringGrid1->Cell(5, 18), "0");
    TypeIntoCell(1, 1, "Neu");
    Speichern();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});

    // "Name 1" became "Neu"; every line after the 90th is kept.
    ASSERT_EQ(fs::file_size(OwnListFile), huge.Size() - 3);
    std::string head = huge.Head();
    head.replace(0, 6, "Neu");
    std::ifstream saved(OwnListFile, std::ios::binary);
    std::string part(head.size(), '\0');
    saved.read(part.data(), std::streamsize(part.size()));
    EXPECT_EQ(part, head);
    part.assign(huge.Tail().size(), '\0');
    saved.seekg(-std::streamoff(part.size()), std::ios::end);
    saved.read(part.data(), std::streamsize(part.size()));
    EXPECT_TRUE(part == huge.Tail());
    EXPECT_EQ(fs::file_size(StandardListFile), huge.Size());
}

TEST_F(Robustness, LinesOfManyMegabytesAreShownInPartAndSavedWhole)
{
    // A name and a comment of 16 MB each, words of six letters: every paint of the tile, the
    // status line or the grid cell would lay out all of them.
    std::vector<std::string> lines = ValidLines();
    std::string& name = lines[NameLine(1)];
    std::string& comment = lines[CommentLine(1)];
    for (std::string* line : {&name, &comment}) {
        line->assign(16 << 20, 'x');
        for (std::size_t i = 6; i < line->size(); i += 7)
            (*line)[i] = ' ';
    }
    name.replace(0, 6, "Anfang");
    comment.replace(0, 6, "Erkl\xE4r"); // Windows-1252
    WriteBytes(StandardListFile, ListBytes(lines));

    ShowGame();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_TRUE(TileNames().front().startsWith(QStringLiteral("Anfang xxxxxx")));
    QTest::keyClicks(Form1->Edit1, "Rot");
    QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    QTest::mouseClick(Form1->findChild<TileLabel*>(QStringLiteral("TileLabel1")), Qt::LeftButton);
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    EXPECT_TRUE(Form1->Panel1->text().startsWith(QStringLiteral("Erklär xxxxxx")));
    // The tile and the status line hold no more than they can show, so painting them stays quick.
    EXPECT_LT(TileNames().front().size(), 10'000);
    EXPECT_LT(Form1->Panel1->text().size(), 10'000);
    EXPECT_FALSE(Form1->grab().isNull());

    Werte();
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->StringGrid1->Cell(1, 1).size(), qsizetype(name.size()));
    EXPECT_FALSE(Form2->grab().isNull());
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
        EXPECT_EQ(EndsTheProgram([] { Form1->show(); }), c.gameEnds);
        EXPECT_EQ(Dialogs::Recorded(), c.gameEnds ? QStringList{MissingListMessage}
                                                  : Errors(QString::fromLatin1(c.error)));
        EXPECT_EQ(TileCount(), 0);
        if (!c.gameEnds) {
            // The game window stays, and plays once the list can be read.
            EXPECT_TRUE(Form1->isVisible());
        }

        Dialogs::Recorded().clear();
        Werte();
        EXPECT_EQ(Dialogs::Recorded(),
                  Errors(c.gameEnds ? QStringLiteral("Cannot open file standardliste.txt.")
                                    : QString::fromLatin1(c.error)));
        EXPECT_FALSE(Form2->isVisible());
    }
};

auto CaseName = [](const auto& info) {
    return std::string(info.param.name);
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
                       "Cannot open file eigenliste.txt."}),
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

struct RefusedSaveCase
{
    const char* name;
    const char* protect; // made unwritable
};

// The row's name in the test's name, in place of its bytes.
void PrintTo(const RefusedSaveCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedSaves : public Robustness, public testing::WithParamInterface<RefusedSaveCase>
{};

TEST_P(RefusedSaves, ARefusedSaveKeepsTheOldListAndTheEdits)
{
    const RefusedSaveCase& c = GetParam();
    {
        WriteBytes(StandardListFile, ListBytes(ValidLines()));
        const std::string old = ListBytes(ValidLines("Alt "));
        WriteBytes(OwnListFile, old);
        EditFirstName("Neu");
        {
            WriteProtection protection(c.protect);
            if (!protection.Works())
                GTEST_SKIP() << "this user writes where it may not";
            Speichern();
            EXPECT_EQ(Dialogs::Recorded(), Errors("Cannot create file eigenliste.txt."));
            EXPECT_EQ(ReadBytes(OwnListFile), old);
            EXPECT_EQ(Form3->EditList->Line(NameLine(1)), "Neu");
            EXPECT_EQ(Form2->StringGrid1->Cell(1, 1), "Neu");
            EXPECT_TRUE(Form2->isVisible());
            EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt.").size(), 0u);
        }
        // Writable again, the same edits are saved.
        Dialogs::Recorded().clear();
        Speichern();
        EXPECT_EQ(Dialogs::Recorded(), QStringList{});
        EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(WithFirstName(ValidLines("Alt "), "Neu")));
    }
}

INSTANTIATE_TEST_SUITE_P(Robustness, RefusedSaves,
                         testing::Values(RefusedSaveCase{"AReadOnlyOwnList", OwnListFile},
                                         RefusedSaveCase{"AReadOnlyWorkingFolder", "."}),
                         CaseName);

struct FullDiskCase
{
    const char* name;
    bool tmpfs; // else a limit on the size of this process's files
};

// The row's name in the test's name, in place of its bytes.
void PrintTo(const FullDiskCase& c, std::ostream* out)
{
    *out << c.name;
}

class FullDisks : public Robustness, public testing::WithParamInterface<FullDiskCase>
{};

TEST_P(FullDisks, AFullDiskFailsTheSaveAndKeepsTheOldList)
{
    const std::string old = ListBytes(ValidLines("Alt "));
    const std::vector<std::string> saved = WithFirstName(ValidLines("Alt "), "Neu");
    const FullDiskCase& c = GetParam();
    {
        TemporaryWorkingDirectory caseFolder;
        SmallDisk disk(caseFolder.Path() / "klein", "64k");
        if (c.tmpfs) {
            if (!disk.Mounted())
                GTEST_SKIP() << "no tmpfs may be mounted here";
            fs::current_path("klein");
        }
        WriteBytes(StandardListFile, ListBytes(ValidLines()));
        WriteBytes(OwnListFile, old);
        EditFirstName("Neu");
        {
            std::optional<FileSizeLimit> limit;
            if (c.tmpfs)
                FillDisk(".");
            else
                limit.emplace(100);
            Speichern();
            EXPECT_EQ(Dialogs::Recorded(), Errors("Stream write error."));
        }
        EXPECT_EQ(ReadBytes(OwnListFile), old);
        EXPECT_EQ(Form3->EditList->Line(NameLine(1)), "Neu");
        EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt.").size(), 0u);
        // With room again, the same edits are saved.
        fs::remove("fuellung");
        Dialogs::Recorded().clear();
        Speichern();
        EXPECT_EQ(Dialogs::Recorded(), QStringList{});
        EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(saved));
        fs::current_path(caseFolder.Path());
    }
}

INSTANTIATE_TEST_SUITE_P(Robustness, FullDisks,
                         testing::Values(FullDiskCase{"AFullFileSystem", true},
                                         FullDiskCase{"AFileSizeLimit", false}),
                         CaseName);

struct LinkCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> links; // name, what it points to
    const char* list;   // the file the last link names, in the folder "geteilt"
    bool listExists;    // else the list is read from the standard list
    bool protectFolder; // "geteilt" is made unwritable
    const char* error;  // the error box's text, or null
};

// The row's name in the test's name, in place of its bytes.
void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class SavesThroughLinks : public Robustness, public testing::WithParamInterface<LinkCase>
{};

TEST_P(SavesThroughLinks, SavingThroughALinkWritesTheListItPointsTo)
{
    const std::string old = ListBytes(ValidLines("Alt "));
    const std::vector<std::string> edited = WithFirstName(ValidLines("Alt "), "Neu");
    const std::vector<std::string> created = WithFirstName(ValidLines(), "Neu");

    const LinkCase& c = GetParam();
    {
        TemporaryWorkingDirectory caseFolder;
        fs::create_directory("geteilt");
        WriteBytes(StandardListFile, ListBytes(ValidLines()));
        if (c.listExists)
            WriteBytes(c.list, old);
        for (const auto& [name, target] : c.links) {
            std::string to = target;
            if (to.front() == '@')
                to.replace(0, 1, caseFolder.Path().string());
            fs::create_symlink(to, name);
        }
        EditFirstName("Neu");
        {
            std::optional<WriteProtection> protection;
            if (c.protectFolder) {
                protection.emplace("geteilt");
                if (!protection->Works())
                    GTEST_SKIP() << "this user writes where it may not";
            }
            Speichern();
        }
        EXPECT_EQ(Dialogs::Recorded(),
                  c.error ? Errors(QString::fromLatin1(c.error)) : QStringList{});
        // The links stay links, pointing where they did.
        for (const auto& [name, target] : c.links) {
            ASSERT_TRUE(fs::is_symlink(name)) << name;
            if (target[0] != '@') {
                EXPECT_EQ(fs::read_symlink(name), target);
            }
        }
        if (c.list) {
            const std::string want = c.error ? old : ListBytes(c.listExists ? edited : created);
            EXPECT_EQ(ReadBytes(c.list), want);
            if (!c.error) { // the game and the editor read the shared list through the link
                EXPECT_EQ(ReadListFile(ChooseListFile()).Line(NameLine(1)), "Neu");
            }
        }
        EXPECT_EQ(Form2->StringGrid1->Cell(1, 1), "Neu") << "the edit is kept";
        EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt."), std::vector<std::string>{});
        EXPECT_EQ(FilesStartingWith("geteilt", "liste.txt."), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Robustness, SavesThroughLinks,
                         testing::Values(LinkCase{"ARelativeLinkToAListInAnotherFolder",
                                                  {{"eigenliste.txt", "geteilt/liste.txt"}},
                                                  "geteilt/liste.txt",
                                                  true,
                                                  false,
                                                  nullptr},
                                         LinkCase{"AnAbsoluteLink",
                                                  {{"eigenliste.txt", "@/geteilt/liste.txt"}},
                                                  "geteilt/liste.txt",
                                                  true,
                                                  false,
                                                  nullptr},
                                         LinkCase{"ALinkToALinkEachRelativeToItsOwnFolder",
                                                  {{"eigenliste.txt", "geteilt/zwischen.txt"},
                                                   {"geteilt/zwischen.txt", "liste.txt"}},
                                                  "geteilt/liste.txt",
                                                  true,
                                                  false,
                                                  nullptr},
                                         LinkCase{"ALinkToAListNotThereYetWhichTheSaveCreates",
                                                  {{"eigenliste.txt", "geteilt/liste.txt"}},
                                                  "geteilt/liste.txt",
                                                  false,
                                                  false,
                                                  nullptr},
                                         LinkCase{"ALinkIntoAFolderThatMayNotBeWritten",
                                                  {{"eigenliste.txt", "geteilt/liste.txt"}},
                                                  "geteilt/liste.txt",
                                                  true,
                                                  true,
                                                  "Cannot create file eigenliste.txt."},
                                         LinkCase{"ALinkIntoAFolderThatDoesNotExist",
                                                  {{"eigenliste.txt", "fehlt/liste.txt"}},
                                                  nullptr,
                                                  false,
                                                  false,
                                                  "Cannot create file eigenliste.txt."},
                                         LinkCase{"TwoLinksPointingAtEachOther",
                                                  {{"eigenliste.txt", "geteilt/zwischen.txt"},
                                                   {"geteilt/zwischen.txt", "../eigenliste.txt"}},
                                                  nullptr,
                                                  false,
                                                  false,
                                                  "Cannot create file eigenliste.txt."}),
                         CaseName);

TEST_F(Robustness, TheStartRemovesWhatKilledSavesLeftAndNothingElse)
{
    // A save that is stopped while it writes holds its temporary file locked; once it is
    // killed, the next start of the program removes that file.
    const MeasureList list = BigList("", 50'000);
    const std::string prefix = std::string(OwnListFile) + ".tmp-";
    pid_t ended = -1;
    std::string left;
    for (int attempt = 0; attempt < 20 && left.empty(); ++attempt) {
        WaitingProcess writer([&](int report) {
            for (;;) {
                WriteListFile(list, OwnListFile);
                if (::write(report, "s", 1) != 1)
                    ::_exit(1);
            }
        });
        ASSERT_GT(writer.Pid(), 0);
        ended = writer.Pid();
        const std::size_t whole = ListBytes(list.Lines()).size();
        WaitForTemporary(writer, Temporary::Growing, whole, whole);
        writer.Stop();
        const auto names = FilesStartingWith(".", prefix + std::to_string(writer.Pid()) + "-");
        if (!names.empty()) {
            left = names.front();
            const int fd = ::open(left.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "a save under way holds its lock";
            ::close(fd);
        }
        ASSERT_TRUE(writer.Kill());
    }
    ASSERT_FALSE(left.empty()) << "no save was caught while it wrote";
    ASSERT_TRUE(fs::exists(left));

    // Beside it, files that are not the remains of a killed save of the own list.
    WaitingProcess running;
    ASSERT_GT(running.Pid(), 0);
    const std::string dead = std::to_string(ended);
    fs::create_directory("geteilt");
    WriteBytes("geteilt/liste.txt", ListBytes(ValidLines()));
    // Save numbers far beyond the killed writer's, so none of these is the file it left.
    const struct
    {
        std::string name;
        bool removed;
    } files[] = {
        {left, true},
        {"eigenliste.txt.tmp-" + dead + "-900007", true},
        {"eigenliste.txt.tmp-" + std::to_string(running.Pid()) + "-0", false}, // a save under way
        {"eigenliste.txt.tmp-" + dead + "-900008", false}, // locked: a save from another machine
        {"standardliste.txt.tmp-" + dead + "-0", false},
        {"eigenliste.txt.tmp-" + dead + "-0.txt", false},
    };
    for (const auto& f : files) {
        if (f.name != left)
            WriteBytes(f.name, "Rest");
    }
    const int locked =
        ::open(("eigenliste.txt.tmp-" + dead + "-900008").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
    // A link of our name is not ours: neither it nor what it points to goes.
    fs::create_symlink("geteilt/liste.txt", "eigenliste.txt.tmp-" + dead + "-900009");

    TearDown();
    SetUp(); // the program's start
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(fs::exists(f.name), !f.removed);
    }
    EXPECT_TRUE(fs::is_symlink("eigenliste.txt.tmp-" + dead + "-900009"));
    EXPECT_EQ(ReadBytes("geteilt/liste.txt"), ListBytes(ValidLines()));
    ::close(locked);
    ASSERT_TRUE(running.Wait());

    // Through a link, what is left beside the list it points to goes.
    fs::remove(OwnListFile);
    fs::create_symlink("geteilt/liste.txt", OwnListFile);
    WriteBytes("geteilt/liste.txt.tmp-" + dead + "-1", "Rest");
    TearDown();
    SetUp();
    EXPECT_FALSE(fs::exists("geteilt/liste.txt.tmp-" + dead + "-1"));
    EXPECT_TRUE(fs::is_symlink(OwnListFile));
}

TEST_F(Robustness, HostileListsOfAMegabyteLeaveEveryWindowUsable)
{
    // An amount of a megabyte is quoted by the failure it causes: the error box shows the start.
    std::vector<std::string> lines = ValidLines();
    lines[MAmountLine(3)] = std::string(1 << 20, 'z');
    // A million empty lines after the 90: the most lines a megabyte can hold.
    std::string bytes = ListBytes(lines) + std::string(1 << 20, '\n');
    WriteBytes(StandardListFile, bytes);

    ShowGame();
    EXPECT_EQ(TileNames(), Names(lines));
    QTest::keyClicks(Form1->Edit1, "Rot");
    QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
    Dialogs::Recorded().clear();
    QTest::mouseClick(Form1->findChild<TileLabel*>(QStringLiteral("TileLabel3")), Qt::LeftButton);
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    const QString error = Dialogs::Recorded().front();
    EXPECT_TRUE(error.startsWith(QStringLiteral("error: 'zzzz"))) << error.left(80).toStdString();
    // The line is quoted up to 1000 characters, so the whole failure text fits the box.
    EXPECT_EQ(error, QStringLiteral("error: '") + QString(1000, QLatin1Char('z')) +
                         QStringLiteral("…' is not a valid floating point value."))
        << error.right(120).toStdString();
    // The game goes on: another measure can be picked.
    Dialogs::Recorded().clear();
    QTest::mouseClick(Form1->findChild<TileLabel*>(QStringLiteral("TileLabel5")), Qt::LeftButton);
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});

    // The editor fills, and a save writes the 90 lines and every extra empty line back.
    Werte();
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->StringGrid1->Cell(3, 3).size(), 1 << 20);
    // The amount the game cannot read is refused, quoted in part; put right, the list saves.
    Dialogs::Recorded().clear();
    Speichern();
    ASSERT_EQ(Dialogs::Recorded().size(), 1);
    EXPECT_TRUE(
        Dialogs::Recorded().front().contains(QString(40, QLatin1Char('z')) + QChar(0x2026)));
    EXPECT_FALSE(std::filesystem::exists(OwnListFile));
    Form2->StringGrid1->SetCell(3, 3, QStringLiteral("3"));
    lines[MAmountLine(3)] = "3";
    Dialogs::Recorded().clear();
    Speichern();
    EXPECT_EQ(Dialogs::Recorded(), QStringList{});
    std::string saved = ListBytes(lines);
    for (int i = 0; i < (1 << 20); ++i)
        saved += "\r\n";
    EXPECT_TRUE(ReadLarge(OwnListFile) == saved);
}
