// Failing saves of the own list: refused, on a full disk, through links, killed midway. The old
// list stays whole, the edits stay in the editor, the user is told.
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

// One way to refuse the save: protect is the path handed to WriteProtection, either the own list
// itself or "." for the folder around it.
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

// The Robustness fixture with a row added. The suite needs a class of its own because
// TEST_F(Robustness, ...) further down uses the plain fixture without parameters.
class RefusedSaves : public Robustness, public testing::WithParamInterface<RefusedSaveCase>
{};

// Runs one save twice with the same edit: first against the protected path, then after the
// protection has gone out of scope. The second run proves that the failed save left the editor
// able to save again without retyping.
TEST_P(RefusedSaves, ARefusedSaveKeepsTheOldListAndTheEdits)
{
    const RefusedSaveCase& c = GetParam();
    {
        // The standard list and the own list differ by the "Alt " prefix, so the comparisons below
        // can tell which of the two a save was based on.
        WriteBytes(StandardListFile, ListBytes(ValidLines()));
        const std::string old = ListBytes(ValidLines("Alt "));
        WriteBytes(OwnListFile, old);
        // The edit is made before the protection starts, so that the save is the one step that
        // meets it.
        EditFirstName("Neu");
        {
            // Lives until the end of this block. The second save has to stay outside the block.
            WriteProtection protection(c.protect);
            // Permission bits do not stop a privileged user such as root. The save would then
            // succeed and the expectations below would fail for no reason, so the row is skipped.
            if (!protection.Works())
                GTEST_SKIP() << "this user writes where it may not";
            Speichern();
            EXPECT_EQ(Dialogs::Recorded(), Errors("Cannot create file eigenliste.txt."));
            EXPECT_EQ(ReadBytes(OwnListFile), old);
            // The edit is held twice, in the line list and in the grid cell. Both must still say
            // "Neu", or the grid would show something other than what the next save writes.
            EXPECT_EQ(Editor()->EditList->Line(NameLine(1)), "Neu");
            EXPECT_EQ(Editor()->StringGrid1->Cell(1, 1), "Neu");
            EXPECT_TRUE(Editor()->isVisible());
            // The prefix ends in a dot after "txt", so eigenliste.txt itself does not match, while
            // a temporary file such as eigenliste.txt.tmp-12-0 would.
            EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt.").size(), 0u);
        }
        // Writable again, the same edits are saved.
        Dialogs::Recorded().clear();
        Speichern();
        EXPECT_EQ(Dialogs::Recorded(), QStringList{});
        // The old list with its first name changed and nothing else: the "Alt " names show that
        // the own list was edited, not the standard one.
        EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(WithFirstName(ValidLines("Alt "), "Neu")));
    }
}

// The rows need different checks. Putting a new file in place of a read-only one takes write
// permission on the folder alone, so the first row fails unless the save respects the file's own
// protection. In the second row the file is writable, but nothing can be created beside it.
INSTANTIATE_TEST_SUITE_P(Robustness, RefusedSaves,
                         testing::Values(RefusedSaveCase{"AReadOnlyOwnList", OwnListFile},
                                         RefusedSaveCase{"AReadOnlyWorkingFolder", "."}),
                         CaseName);

// Two ways to run out of room: a small file system filled to the brim, or a size limit on the
// files of this process, which needs no right to mount.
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

// Both rows expect the same message and the same state afterwards, so the way the space runs out
// must not show.
TEST_P(FullDisks, AFullDiskFailsTheSaveAndKeepsTheOldList)
{
    const std::string old = ListBytes(ValidLines("Alt "));
    const std::vector<std::string> saved = WithFirstName(ValidLines("Alt "), "Neu");
    const FullDiskCase& c = GetParam();
    {
        TemporaryWorkingDirectory caseFolder;
        // Declared after caseFolder and therefore destroyed before it: the disk goes while the
        // folder that holds its mount point still exists.
        SmallDisk disk(caseFolder.Path() / "klein", "64k");
        if (c.tmpfs) {
            if (!disk.Mounted())
                GTEST_SKIP() << "no tmpfs may be mounted here";
            // From here on the relative names lie on the small disk, so the lists and the save's
            // temporary file compete for the same 64k.
            fs::current_path("klein");
        }
        // Both lists must be on the disk before it is filled or the limit is set, because writing
        // them needs the room.
        WriteBytes(StandardListFile, ListBytes(ValidLines()));
        WriteBytes(OwnListFile, old);
        EditFirstName("Neu");
        {
            // Optional, so that the limit exists in its own row alone and ends with this block.
            // The filled disk has no such end, which is why the filling is removed by hand below.
            std::optional<FileSizeLimit> limit;
            if (c.tmpfs)
                FillDisk(".");
            else
                limit.emplace(100);
            Speichern();
            EXPECT_EQ(Dialogs::Recorded(), Errors("Stream write error."));
        }
        // Equality of all the bytes also rules out a list cut short at the point where the room
        // ended.
        EXPECT_EQ(ReadBytes(OwnListFile), old);
        EXPECT_EQ(Editor()->EditList->Line(NameLine(1)), "Neu");
        EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt.").size(), 0u);
        // With room again, the same edits are saved.
        fs::remove("fuellung");
        Dialogs::Recorded().clear();
        Speichern();
        EXPECT_EQ(Dialogs::Recorded(), QStringList{});
        EXPECT_EQ(ReadBytes(OwnListFile), ListBytes(saved));
        // Leaves the small disk before its destructor runs: a file system that holds the working
        // directory of a process is busy and cannot simply be unmounted.
        fs::current_path(caseFolder.Path());
    }
}

INSTANTIATE_TEST_SUITE_P(Robustness, FullDisks,
                         testing::Values(FullDiskCase{"AFullFileSystem", true},
                                         FullDiskCase{"AFileSizeLimit", false}),
                         CaseName);

// The links to lay, the list they lead to and what the save should do. A null list means that the
// links lead to no file that could be compared.
struct LinkCase
{
    const char* name;
    // Created in this order. A target that starts with '@' is completed with the case's folder,
    // whose path is known at run time only.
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

// The save has to follow the links to their end and write there. Replacing eigenliste.txt by a
// plain file would store the edit too, but cut the tie to the shared list.
TEST_P(SavesThroughLinks, SavingThroughALinkWritesTheListItPointsTo)
{
    const std::string old = ListBytes(ValidLines("Alt "));
    const std::vector<std::string> edited = WithFirstName(ValidLines("Alt "), "Neu");
    // Without a list behind the link the editor starts from the standard list, so the file the
    // save creates has no "Alt " names.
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
            // For example "@/geteilt/liste.txt" becomes the folder's path followed by
            // "/geteilt/liste.txt".
            if (to.front() == '@')
                to.replace(0, 1, caseFolder.Path().string());
            // A symbolic link may name something that does not exist yet, so the order of the
            // links does not matter, nor does a missing list.
            fs::create_symlink(to, name);
        }
        EditFirstName("Neu");
        {
            std::optional<WriteProtection> protection;
            // Protects the folder of the target while the folder of the link stays writable. A
            // save that worked beside the link would succeed here and miss the expected error.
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
            // Looks at the link itself without following it, so it also holds for a link to
            // nowhere and for the two that form a circle. It is an assertion because read_symlink
            // throws on anything but a link.
            ASSERT_TRUE(fs::is_symlink(name)) << name;
            // Targets with '@' are left out, since the link stores the completed path and not the
            // text of the row.
            if (target[0] != '@') {
                EXPECT_EQ(fs::read_symlink(name), target);
            }
        }
        if (c.list) {
            // A failed save leaves the old bytes, a good one gives the edited old list, and one
            // without a list before gives the edited standard list.
            const std::string want = c.error ? old : ListBytes(c.listExists ? edited : created);
            EXPECT_EQ(ReadBytes(c.list), want);
            if (!c.error) { // the game and the editor read the shared list through the link
                EXPECT_EQ(ReadListFile(ChooseListFile()).Line(NameLine(1)), "Neu");
            }
        }
        EXPECT_EQ(Editor()->StringGrid1->Cell(1, 1), "Neu") << "the edit is kept";
        // Both folders are searched, as a temporary file could lie beside the link or beside the
        // list it points to.
        EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt."), std::vector<std::string>{});
        EXPECT_EQ(FilesStartingWith("geteilt", "liste.txt."), std::vector<std::string>{});
    }
}

// In the chain of two links, "liste.txt" counts from "geteilt", where the second link lies.
// Resolved from the working folder it would name another file, and the shared list would keep its
// old name. In the circle, "../eigenliste.txt" leads back to the first link, so no file is ever
// reached.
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

// Works in three steps: catch a real save in the middle and kill it, put look-alikes beside its
// remains, then start the program again and see which files are gone. The last part repeats the
// start with the own list behind a link.
TEST_F(Robustness, TheStartRemovesWhatKilledSavesLeftAndNothingElse)
{
    // A save that is stopped while it writes holds its temporary file locked; once it is
    // killed, the next start of the program removes that file.
    const MeasureList list = BigList("", 50'000);
    const std::string prefix = std::string(OwnListFile) + ".tmp-";
    pid_t ended = -1;
    std::string left;
    // Stopping may miss the short time in which the temporary file exists, between its creation
    // and the end of a save. Each attempt uses a new process, and 20 misses fail the test below.
    for (int attempt = 0; attempt < 20 && left.empty(); ++attempt) {
        WaitingProcess writer([&](int report) {
            for (;;) {
                WriteListFile(list, OwnListFile);
                // One byte per finished save. When the byte cannot be written the child leaves by
                // _exit, which skips the exit handlers and the rest of the test program.
                if (::write(report, "s", 1) != 1)
                    ::_exit(1);
            }
        });
        ASSERT_GT(writer.Pid(), 0);
        ended = writer.Pid();
        const std::size_t whole = ListBytes(list.Lines()).size();
        WaitForTemporary(writer, Temporary::Growing, whole, whole);
        // Stopped but not dead, the writer still holds its files and locks, and the folder can be
        // read without the file vanishing meanwhile.
        writer.Stop();
        // The dash after the process number keeps process 12 from matching a file of process 123.
        const auto names = FilesStartingWith(".", prefix + std::to_string(writer.Pid()) + "-");
        if (!names.empty()) {
            left = names.front();
            const int fd = ::open(left.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            // flock ties the lock to one opening of the file, so this second opening conflicts
            // with the writer's. Without LOCK_NB the call would wait for a stopped process and
            // hang.
            EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "a save under way holds its lock";
            ::close(fd);
        }
        // A killed process cleans nothing up, so its file stays, while the system releases its
        // lock. That is the state the next start has to recognise.
        ASSERT_TRUE(writer.Kill());
    }
    ASSERT_FALSE(left.empty()) << "no save was caught while it wrote";
    ASSERT_TRUE(fs::exists(left));

    // Beside it, files that are not the remains of a killed save of the own list.
    WaitingProcess running;
    // A second process that lives through the next start, so that its number in a file name stands
    // for a save still running.
    ASSERT_GT(running.Pid(), 0);
    const std::string dead = std::to_string(ended);
    fs::create_directory("geteilt");
    WriteBytes("geteilt/liste.txt", ListBytes(ValidLines()));
    // Save numbers far beyond the killed writer's, so none of these is the file it left.
    const struct
    {
        std::string name;
        // Whether the start should delete the file. The kept rows each differ from a real remnant
        // in one point: a living process, a held lock, another list's name, or an ending after the
        // number.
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
        // The remnant of the killed save keeps its real content. The others just need to exist.
        if (f.name != left)
            WriteBytes(f.name, "Rest");
    }
    const int locked =
        ::open(("eigenliste.txt.tmp-" + dead + "-900008").c_str(), O_RDONLY | O_CLOEXEC);
    // The lock is held by this very process. As flock goes by opening and not by process, the
    // cleanup in the same process still finds the file locked.
    ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
    // A link of our name is not ours: neither it nor what it points to goes.
    fs::create_symlink("geteilt/liste.txt", "eigenliste.txt.tmp-" + dead + "-900009");

    // Ends the program before a new one starts. After SetUp the fixture is whole again, as the
    // framework calls TearDown once more at the end of the test.
    TearDown();
    SetUp(); // the program's start
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(fs::exists(f.name), !f.removed);
    }
    // Asks about the link itself, since fs::exists would follow it and answer for the shared list.
    EXPECT_TRUE(fs::is_symlink("eigenliste.txt.tmp-" + dead + "-900009"));
    EXPECT_EQ(ReadBytes("geteilt/liste.txt"), ListBytes(ValidLines()));
    ::close(locked);
    // The process had to live until the start was over. Ended earlier, its file would have counted
    // as one of a dead process.
    ASSERT_TRUE(running.Wait());

    // Through a link, what is left beside the list it points to goes.
    fs::remove(OwnListFile);
    fs::create_symlink("geteilt/liste.txt", OwnListFile);
    // Named after the target, liste.txt, and placed in its folder. Looking beside eigenliste.txt
    // alone would not find it.
    WriteBytes("geteilt/liste.txt.tmp-" + dead + "-1", "Rest");
    TearDown();
    SetUp();
    EXPECT_FALSE(fs::exists("geteilt/liste.txt.tmp-" + dead + "-1"));
    EXPECT_TRUE(fs::is_symlink(OwnListFile));
}
