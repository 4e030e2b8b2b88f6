/*
 * Checks how bytes become the lines of a MeasureList and how a list gets back into a file, down to
 * the exact bytes. The usual path is WriteBytes, ReadListFile, a change by SetLine or Append,
 * WriteListFile and a comparison through ReadBytes. Failures are compared by their full message
 * text, which Failure hands back. The file tests share the ListFiles fixture, which gives each a
 * temporary folder of its own, and those that take away permissions first ask RunningAsRoot or
 * ModeBitsLock whether that has an effect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "measures/cp1252.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "test_support.h"

namespace {

// Returns the lines by value, so the result outlives a temporary list such as the one SplitLines
// gives.
std::vector<std::string> LinesOf(const MeasureList& list)
{
    return list.Lines();
}

// The text counts from 1 and the index from 0: Line(2) of such a list is "Zeile 3".
MeasureList NumberedList(int count)
{
    MeasureList list;
    for (int i = 0; i < count; ++i)
        list.Append("Zeile " + std::to_string(i + 1));
    return list;
}

// Asks for the effective user, because that is the one whose rights count when a file is opened.
bool RunningAsRoot()
{
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

// Whether taking away read or write permission closes a file or folder to us: not to root, and
// not on Windows, which keeps only a file's read-only flag of the mode bits.
bool ModeBitsLock()
{
#ifdef _WIN32
    return false;
#else
    return !RunningAsRoot();
#endif
}

// Replaces all mode bits instead of adding to them; the octal values of std::filesystem::perms are
// the POSIX ones.
void SetMode(const std::filesystem::path& path, unsigned mode)
{
    std::filesystem::permissions(path, std::filesystem::perms(mode));
}

} // namespace

TEST(LineSplitting, FollowsTheLineEndRules)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        const char* name;
        // A std::string and not a char pointer, because some rows hold a NUL: "ab\0cd\r\nef" is
        // passed with its length 9, or it would already end after "ab" here.
        std::string content;
        Lines lines;
    } const cases[] = {
        {"CR LF is one line end", "a\r\nb\r\n", {"a", "b"}},
        {"a lone LF is one line end", "a\nb\n", {"a", "b"}},
        {"a lone CR is one line end", "a\rb\r", {"a", "b"}},
        {"mixed line ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR is two line ends", "a\r\rb", {"a", "", "b"}},
        {"a last line without line end is a line", "a\r\nb", {"a", "b"}},
        {"a final line end adds no empty line", "a\r\n", {"a"}},
        {"an empty last line before the end stays", "a\r\n\r\n", {"a", ""}},
        {"an empty file has no lines", "", {}},
        {"a lone line end is one empty line", "\r\n", {""}},
        {"blanks belong to the line", "  a \r\n", {"  a "}},
        {"empty lines in between", "\n\nx", {"", "", "x"}},
        {"a NUL ends the content", std::string("ab\0cd\r\nef", 9), {"ab"}},
        {"a NUL right after a line end", std::string("ab\r\n\0cd", 7), {"ab"}},
        {"bytes stay unchanged", "\xE4\xF6\xFC\x80\x81\xFF", {"\xE4\xF6\xFC\x80\x81\xFF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(SplitLines(c.content)), c.lines);
    }
}

TEST(MeasureListAccess, FailsOutsideTheLines)
{
    MeasureList list = NumberedList(3);
    EXPECT_EQ(list.Line(2), "Zeile 3");
    list.SetLine(1, "neu");
    EXPECT_EQ(list.Line(1), "neu");
    // Three lines have the indexes 0 to 2, so 3 is the first that fails. The message quotes the
    // index asked for, not the count.
    EXPECT_EQ(Failure([&] { list.Line(3); }), "List index out of bounds (3)");
    EXPECT_EQ(Failure([&] { list.Line(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(Failure([&] { list.SetLine(89, "x"); }), "List index out of bounds (89)");
    EXPECT_EQ(list.Count(), 3) << "replacing never adds lines";
}

class ListFiles : public testing::Test
{
protected:
    TemporaryWorkingDirectory folder;
};

TEST_F(ListFiles, OwnListWinsWhenItIsAFile)
{
    EXPECT_EQ(ChooseListFile(), "standardliste.txt") << "the standard list is not tested";
    // The steps build on each other: the folder has to go before a file of the same name can be
    // written.
    std::filesystem::create_directory("eigenliste.txt");
    EXPECT_EQ(ChooseListFile(), "standardliste.txt") << "a folder does not count";
    std::filesystem::remove("eigenliste.txt");
    WriteBytes("eigenliste.txt", "");
    EXPECT_EQ(ChooseListFile(), "eigenliste.txt") << "an empty own list is used, not skipped";
    std::filesystem::remove("eigenliste.txt");
    EXPECT_EQ(ChooseListFile(), "standardliste.txt");
}

TEST_F(ListFiles, ReadsTheShippedList)
{
    const MeasureList list = ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt");
    // 18 measures with five lines each: a name, a comment and the amounts for m, c and v.
    ASSERT_EQ(list.Count(), 90);
    for (int n = 1; n <= MeasureCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(list.Line(NameLine(n)).empty());
        EXPECT_FALSE(list.Line(CommentLine(n)).empty());
        for (int line : {MAmountLine(n), CAmountLine(n), VAmountLine(n)})
            EXPECT_EQ(list.Line(line).find_first_not_of("-0123456789"), std::string::npos)
                << "whole-number amounts read under every locale";
    }
}

TEST_F(ListFiles, TheShippedListIsWrittenBackByteForByte)
{
    // Windows-1252 umlauts, CR LF after every line, the last one included.
    const std::string shipped = ReadBytes(SHIPPED_DATA_DIR "/standardliste.txt");
    ASSERT_NE(shipped.find('\xE4'), std::string::npos) << "an umlaut in Windows-1252";
    WriteListFile(ReadListFile(SHIPPED_DATA_DIR "/standardliste.txt"), "eigenliste.txt");
    EXPECT_EQ(ReadBytes("eigenliste.txt"), shipped);
}

TEST_F(ListFiles, ReadFailsWithTheFileNameAsPassed)
{
    // Nothing has been written yet, so this is the missing file. The message repeats the path as
    // given and does not make it absolute.
    EXPECT_EQ(Failure([] { ReadListFile("standardliste.txt"); }),
              "Cannot open file standardliste.txt");
    std::filesystem::create_directory("eigenliste.txt");
    EXPECT_EQ(Failure([] { ReadListFile("eigenliste.txt"); }), "Cannot open file eigenliste.txt");

    WriteBytes("locked.txt", "a\r\n");
    // Mode 0 shuts out the owner as well, but not root.
    SetMode("locked.txt", 0);
    if (ModeBitsLock()) {
        EXPECT_EQ(Failure([] { ReadListFile("locked.txt"); }), "Cannot open file locked.txt");
    }
    WriteBytes("empty.txt", "");
    EXPECT_EQ(ReadListFile("empty.txt").Count(), 0) << "an empty file is no failure";
}

TEST_F(ListFiles, WriteThenReadGivesTheSameLines)
{
    MeasureList list = NumberedList(95);
    list.SetLine(4, "");
    // Index 94 is the last line. Left empty, it is written as a bare CR LF, which must come back
    // as a line and not be taken for the end of the one before.
    list.SetLine(94, "");
    // The five bytes at the end have no character in Windows-1252, so a conversion on the way
    // could lose them.
    list.SetLine(7, "Umlaute \xE4\xF6\xFC\xDF und \x80 und undefinierte \x81\x8D\x8F\x90\x9D");
    WriteListFile(list, "eigenliste.txt");
    EXPECT_EQ(LinesOf(ReadListFile("eigenliste.txt")), LinesOf(list));
}

TEST_F(ListFiles, WritesCrLfAfterEveryLineByteForByte)
{
    MeasureList list;
    list.Append("Name 7");
    list.Append("");
    list.Append("1,5");
    WriteListFile(list, "eigenliste.txt");
    EXPECT_EQ(ReadBytes("eigenliste.txt"), "Name 7\r\n\r\n1,5\r\n");

    // The target still holds the three lines from above, so this also shows that nothing of a
    // longer old file remains.
    WriteListFile(MeasureList(), "eigenliste.txt");
    EXPECT_EQ(ReadBytes("eigenliste.txt"), "") << "an empty list gives an empty file";
}

TEST_F(ListFiles, RewritesOtherLineEndsAsCrLf)
{
    std::string lfOnly, crOnly;
    for (int i = 1; i <= 90; ++i) {
        lfOnly += std::to_string(i) + "\n";
        crOnly += std::to_string(i) + "\r";
    }
    lfOnly.pop_back(); // and no final line end
    WriteBytes("lf.txt", lfOnly);
    WriteBytes("cr.txt", crOnly);
    for (const char* name : {"lf.txt", "cr.txt"}) {
        SCOPED_TRACE(name);
        const MeasureList list = ReadListFile(name);
        // Both files give 90 for different reasons: the last line of lf.txt counts without a line
        // end, and the final CR of cr.txt adds no empty line.
        EXPECT_EQ(list.Count(), 90);
        WriteListFile(list, "eigenliste.txt");
        const std::string written = ReadBytes("eigenliste.txt");
        EXPECT_EQ(written.substr(0, 6), "1\r\n2\r\n");
        EXPECT_EQ(written.substr(written.size() - 4), "90\r\n");
    }
}

TEST_F(ListFiles, KeepsLinesAfterTheNinetiethAndShortLists)
{
    WriteListFile(NumberedList(95), "long.txt");
    EXPECT_EQ(ReadListFile("long.txt").Count(), 95);
    WriteListFile(NumberedList(89), "short.txt");
    const MeasureList shortList = ReadListFile("short.txt");
    EXPECT_EQ(shortList.Count(), 89) << "a short list is not rejected when read";
    // The v amount of measure 18 is at index 89, the ninetieth line, while 89 lines end at index
    // 88. A short list therefore fails only when a missing line is asked for.
    EXPECT_EQ(Failure([&] { shortList.Line(VAmountLine(18)); }), "List index out of bounds (89)");
}

TEST_F(ListFiles, ANulCutsTheListInsideALine)
{
    std::string content;
    for (int i = 1; i <= 90; ++i)
        content += (i == 50 ? std::string("vor\0nach", 8) : std::to_string(i)) + "\r\n";
    // Not "nul.txt": Windows keeps that name for its null device.
    WriteBytes("mit-nul.txt", content);
    const MeasureList list = ReadListFile("mit-nul.txt");
    // 49 whole lines and the "vor" before the NUL make 50; the rest of that line and the 40 lines
    // after it are gone.
    EXPECT_EQ(list.Count(), 50);
    EXPECT_EQ(list.Line(49), "vor");
}

TEST_F(ListFiles, AByteOrderMarkBelongsToTheFirstName)
{
    // The three bytes of the UTF-8 mark are kept as text, so they also survive when the list is
    // written back.
    WriteBytes("bom.txt", "\xEF\xBB\xBFName 1\r\n");
    EXPECT_EQ(ReadListFile("bom.txt").Line(0), "\xEF\xBB\xBFName 1");
}

// Puts one obstacle after another in the way of a write. Each must give the message for a file
// that cannot be created, and where an old list exists its bytes must stay the same.
TEST_F(ListFiles, AFailedWriteLeavesTheOldFileWhole)
{
    WriteListFile(NumberedList(90), "eigenliste.txt");
    const std::string before = ReadBytes("eigenliste.txt");

    // A read-only own list stays as it is.
    SetMode("eigenliste.txt", 0444);
    // Only root is left out here, not Windows, unlike the folder check below: the read-only flag
    // is the one mode bit Windows does keep.
    if (!RunningAsRoot()) {
        EXPECT_EQ(Failure([] { WriteListFile(MeasureList(), "eigenliste.txt"); }),
                  "Cannot create file eigenliste.txt");
        EXPECT_EQ(ReadBytes("eigenliste.txt"), before);
    }
    SetMode("eigenliste.txt", 0644);

    // A folder that cannot take the temporary file.
    std::filesystem::create_directory("fest");
    // Written before the folder is locked. The file itself stays writable, so the failure below
    // comes from the folder refusing a new entry.
    WriteListFile(NumberedList(90), "fest/eigenliste.txt");
    SetMode("fest", 0555);
    if (ModeBitsLock()) {
        EXPECT_EQ(Failure([] { WriteListFile(MeasureList(), "fest/eigenliste.txt"); }),
                  "Cannot create file fest/eigenliste.txt");
        // The list in this folder was also made by NumberedList(90), so the same bytes serve for
        // the comparison.
        EXPECT_EQ(ReadBytes("fest/eigenliste.txt"), before);
    }
    // Without write permission on the folder, the file inside could not be deleted later.
    SetMode("fest", 0755);

    // A folder in the target's place.
    std::filesystem::create_directory("ordner.txt");
    EXPECT_EQ(Failure([] { WriteListFile(MeasureList(), "ordner.txt"); }),
              "Cannot create file ordner.txt");

    // A full device: the write stops short.
    if (std::filesystem::exists("/dev/full")) {
        // The message is the one for a target that cannot be created, not the "Stream write error"
        // of a write that stops short.
        EXPECT_EQ(Failure([] { WriteListFile(NumberedList(90), "/dev/full"); }),
                  "Cannot create file /dev/full")
            << "a device is no list file to replace";
    }

    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ListFiles, KeepsTheOwnListsPermissions)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no mode bits beyond the read-only flag";
#else
    WriteListFile(NumberedList(2), "eigenliste.txt");
    ::chmod("eigenliste.txt", 0640);
    // The second write is the one tested: a file newly put in the old one's place would get the
    // default mode unless the old mode is carried over.
    WriteListFile(NumberedList(3), "eigenliste.txt");
    struct stat info;
    ASSERT_EQ(::stat("eigenliste.txt", &info), 0);
    // st_mode also holds the file type, which the mask removes.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
#endif
}

TEST_F(ListFiles, WritesChangedAndUnchangedLinesByteForByte)
{
    // Unchanged lines of a CR LF file go out as they came in, the others get CR LF.
    struct Case
    {
        const char* name;
        std::string content;
        // Pairs of line index and new text, set after reading and before writing; an empty list
        // tests plain copying.
        std::vector<std::pair<int, std::string>> changes;
        // In the mixed row, "d\r\r\ne" is d with a lone CR, an empty line with CR LF, and e
        // without an end, so six lines are written in all.
        std::string written;
    } const cases[] = {
        {"unchanged CR LF lines", "a\r\nbb\r\n\r\nc\r\n", {}, "a\r\nbb\r\n\r\nc\r\n"},
        {"a changed line inside a run", "a\r\nbb\r\nc\r\n", {{1, "neu"}}, "a\r\nneu\r\nc\r\n"},
        {"the first and the last line changed",
         "a\r\nb\r\nc",
         {{0, ""}, {2, "z"}},
         "\r\nb\r\nz\r\n"},
        {"mixed line ends", "a\nb\r\nc\rd\r\r\ne", {}, "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n"},
        {"LF CR ends and a changed empty line", "a\n\rb\n", {{1, "x"}}, "a\r\nx\r\nb\r\n"},
        {"a CR LF after a NUL is no line end", std::string("a\r\nb\0\r\n", 7), {}, "a\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes("in.txt", c.content);
        MeasureList list = ReadListFile("in.txt");
        for (const auto& [index, text] : c.changes)
            list.SetLine(index, text);
        WriteListFile(list, "eigenliste.txt");
        EXPECT_EQ(ReadBytes("eigenliste.txt"), c.written);
    }
}

TEST_F(ListFiles, AFileNearTheLimitRoundTripsWhateverItsLines)
{
    // Close to the size limit, with far more lines than its size suggests.
    std::string content;
    // Every seventh line has 300 letters and a lone LF, the others are empty with CR LF. Seven
    // lines take 313 bytes, so a million bytes hold over 22,000 lines.
    for (int i = 0; content.size() < 1'000'000; ++i)
        content += i % 7 == 0 ? std::string(300, char('a' + i % 26)) + "\n" : std::string("\r\n");
    WriteBytes("big.txt", content);
    MeasureList list = ReadListFile("big.txt");
    // Reading from the file and splitting the same bytes in memory must agree on every line.
    EXPECT_EQ(list.Lines(), SplitLines(content).Lines());
    EXPECT_EQ(list.Line(0), std::string(300, 'a'));
    EXPECT_EQ(list.Line(1), "");
    list.Append("letzte");
    WriteListFile(list, "copy.txt");
    std::string expected;
    for (const std::string& line : SplitLines(content).Lines())
        expected += line + "\r\n";
    EXPECT_EQ(ReadBytes("copy.txt"), expected + "letzte\r\n");
}

TEST_F(ListFiles, EveryLineIsFoundWhateverTheLengthsAndLineEndsAroundIt)
{
    // Lines from empty to longer than a memory page, in runs of one length, with every kind of
    // line end, up to about a megabyte.
    std::mt19937 random(15);
    // The fixed seed repeats the same list on each run with one standard library; another may draw
    // other numbers from uniform_int_distribution.
    std::vector<std::string> lines;
    std::string content;
    // The lone LF must stay last: the choice below leaves it out by drawing from the first two
    // only.
    static const char* const ends[] = {"\r\n", "\r", "\n"};
    while (content.size() < 900'000) {
        // A power of two from 1 to 16384, so that short and long lines are drawn equally often.
        const std::size_t length = std::size_t(1) << std::uniform_int_distribution<>(0, 14)(random);
        // Gives 0 to length - 1: a length of 8 gives 0 to 7 characters, and a length of 1 always
        // an empty line.
        const std::size_t shortened = length - 1 - random() % length;
        // A line and its end take at most length + 1 bytes, so the check keeps content below
        // 1,000,000. Twice the greatest length is 32,768, so below 900,000 at least one line
        // always fits and the outer loop cannot hang.
        for (int run = std::uniform_int_distribution<>(1, 100)(random);
             run > 0 && content.size() + 2 * length < 1'000'000; --run) {
            // The letter follows the line's number, so a line mistaken for its neighbour shows
            // even when both have the same length.
            lines.push_back(std::string(shortened, char('a' + lines.size() % 26)));
            // An empty line's LF right after a CR would join it as CR LF.
            const bool afterCr = !content.empty() && content.back() == '\r';
            content += lines.back() + ends[random() % (shortened == 0 && afterCr ? 2 : 3)];
        }
    }
    content += "ohne Ende";
    lines.push_back("ohne Ende");
    WriteBytes("liste.txt", content);

    const MeasureList read = ReadListFile("liste.txt");
    ASSERT_EQ(read.Count(), int(lines.size()));
    EXPECT_TRUE(read.Lines() == lines);
    std::string written;
    for (const std::string& line : lines)
        written += line + "\r\n";
    WriteListFile(read, "eigenliste.txt");
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of about a megabyte.
    EXPECT_TRUE(ReadBytes("eigenliste.txt") == written);
}

TEST_F(ListFiles, CopiesAreIndependentAndLinesStayPut)
{
    WriteListFile(NumberedList(90), "eigenliste.txt");
    MeasureList original = ReadListFile("eigenliste.txt");
    // Kept as a reference on purpose: the checks below need it to stay valid while the list is
    // copied and changed.
    const std::string& first = original.Line(0);
    MeasureList copy = original;
    copy.SetLine(0, "Kopie");
    copy.SetLine(1, "auch");
    EXPECT_EQ(first, "Zeile 1") << "a change to a copy leaves the original alone";
    EXPECT_EQ(original.Line(1), "Zeile 2");
    EXPECT_EQ(&original.Line(0), &first) << "the same line object every time";

    original.SetLine(0, "neu");
    EXPECT_EQ(first, "neu") << "a reference handed out shows the line set in its place";
    EXPECT_EQ(copy.Line(0), "Kopie");

    MeasureList moved = std::move(copy);
    EXPECT_EQ(moved.Line(1), "auch");
    EXPECT_EQ(moved.Count(), 90);
    // After the move, copy is given a new value before it is read again.
    copy = original;
    EXPECT_EQ(copy.Lines(), original.Lines());
    // From here on first must not be used, because the list it points into has been replaced.
    original = MeasureList();
    EXPECT_EQ(original.Count(), 0);
    EXPECT_EQ(copy.Line(0), "neu");
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip)
{
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        // Passing for all 256 values means that no two bytes share a character and that even the
        // undefined ones have one.
        const auto back = UnicodeToCp1252(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, byte);
    }
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Cp1252ToUnicode(0xE4), U'\u00E4');
    // Cut down to one byte, both of these would be 0, so an empty result is the only right answer.
    EXPECT_FALSE(UnicodeToCp1252(U'\u0100').has_value());
    EXPECT_FALSE(UnicodeToCp1252(U'\U0001F600').has_value());
}

TEST_F(ListFiles, AShortWriteFailsAndKeepsTheOldFile)
{
    // Written before the fork, while no size limit applies.
    WriteListFile(NumberedList(90), "eigenliste.txt");
    const std::string before = ReadBytes("eigenliste.txt");
#ifdef _WIN32
    GTEST_SKIP() << "needs fork and a file-size limit of a process, which Windows has not";
#else
    // A child process whose files may not grow beyond 100 bytes: the write stops short.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process at the limit; ignored, the write returns an
        // error that WriteListFile can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child can report only through its exit status, as a failed check recorded there
        // would not reach the parent. It leaves by _exit, which runs no destructors, so the folder
        // object it shares with the parent's test does no cleanup there.
        const std::string message =
            Failure([] { WriteListFile(NumberedList(500), "eigenliste.txt"); });
        ::_exit(message == "Stream write error" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this comes before reading it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure is reported as a short write";
    EXPECT_EQ(ReadBytes("eigenliste.txt"), before);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
#endif
}
