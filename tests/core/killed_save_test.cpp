// Saves of the own list killed at any moment, by other processes: no list is lost, and what a
// killed save leaves behind goes with a later save.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include "save_watch.h"
#include "waiting_process.h"
#endif

#include "list_builders.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "test_support.h"

namespace fs = std::filesystem;

// Each test in a fresh working folder.
class KilledSaves : public testing::Test
{
protected:
    TemporaryWorkingDirectory folder;
};

// Windows has no fork to run a save in a child process and kill it.
constexpr const char* NoFork = "needs fork and kill, which Windows has not";

TEST_F(KilledSaves, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewListWhole)
{
#ifdef _WIN32
    GTEST_SKIP() << NoFork;
#else
    const MeasureList oldList = BigList("Alt ", 40'000);
    const MeasureList newList = BigList("Neu ", 50'000);
    const std::string oldBytes = ListBytes(oldList.Lines());
    const std::string newBytes = ListBytes(newList.Lines());

    const struct
    {
        const char* what;
        int savesBefore;
        Temporary temporary;
    } moments[] = {
        {"before the first save", 0, Temporary::Any},
        {"while the first save writes", 0, Temporary::Growing},
        {"when the first save has written all", 0, Temporary::Complete},
        {"right after a save", 1, Temporary::Any},
        {"while a later save writes", 3, Temporary::Growing},
        {"when a later save has written all", 4, Temporary::Complete},
    };
    int seen = 0;
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.what);
        WriteBytes(OwnListFile, oldBytes);
        // Saves the new and the old list in turn, and reports each completed save.
        WaitingProcess writer([&](int report) {
            for (int i = 0;; ++i) {
                WriteListFile(i % 2 == 0 ? newList : oldList, OwnListFile);
                if (::write(report, "s", 1) != 1)
                    ::_exit(1);
            }
        });
        ASSERT_GT(writer.Pid(), 0);
        for (int i = 0; i < moment.savesBefore; ++i)
            ASSERT_TRUE(writer.AwaitReport());
        seen += WaitForTemporary(writer, moment.temporary, oldBytes.size(), newBytes.size());
        const std::optional<int> status = writer.Kill();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFSIGNALED(*status)) << "the writer failed on its own";

        const std::string content = ReadLarge(OwnListFile);
        EXPECT_TRUE(content == oldBytes || content == newBytes)
            << "a list of " << content.size() << " bytes, neither the old (" << oldBytes.size()
            << ") nor the new (" << newBytes.size() << ")";
    }
    // How many moments were met exactly, in the XML report; a moment missed is met nearby.
    RecordProperty("moments_met_exactly", seen);

    // What the killed saves left behind goes with the next save.
    WriteListFile(newList, OwnListFile);
    EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt."), std::vector<std::string>{});
    EXPECT_TRUE(ReadLarge(OwnListFile) == newBytes);
#endif
}

TEST_F(KilledSaves, ASaveRemovesOnlyTheTemporaryFilesOfEndedProcesses)
{
#ifdef _WIN32
    GTEST_SKIP() << NoFork;
#else
    // A process that has ended, and one that still runs until the test lets it end.
    WaitingProcess ended;
    ASSERT_GT(ended.Pid(), 0);
    ASSERT_TRUE(ended.Wait());
    WaitingProcess running;
    ASSERT_GT(running.Pid(), 0);

    const std::string dead = std::to_string(ended.Pid());
    const std::string alive = std::to_string(running.Pid());
    const std::string self = std::to_string(::getpid());
    fs::create_directory("fest");
    const struct
    {
        std::string name;
        bool removed;
    } files[] = {
        {"eigenliste.txt.tmp-" + dead + "-0", true},
        {"eigenliste.txt.tmp-" + dead + "-17", true},
        {"fest/eigenliste.txt.tmp-" + dead + "-1", false}, // beside another target
        {"eigenliste.txt.tmp-" + alive + "-0", false},
        {"eigenliste.txt.tmp-" + self + "-999", false},
        {"eigenliste.txt.tmp-" + dead + "-1.bak", false},
        {"eigenliste.txt.tmp-" + dead, false},
        {"eigenliste.txt.tmp--" + dead + "-1", false},
        {"eigenliste.txt.tmp-x" + dead + "-1", false},
        {"standardliste.txt.tmp-" + dead + "-0", false},
        {"meine eigenliste.txt.tmp-" + dead + "-0", false},
    };
    for (const auto& f : files)
        WriteBytes(f.name, "Rest");
    fs::create_directory("eigenliste.txt.tmp-" + dead + "-2"); // a folder is no file of ours

    WriteListFile(BigList("", 0), OwnListFile);
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(fs::exists(f.name), !f.removed);
    }
    EXPECT_TRUE(fs::is_directory("eigenliste.txt.tmp-" + dead + "-2"));

    // In another folder, the files beside that target go.
    WriteListFile(BigList("", 0), "fest/eigenliste.txt");
    EXPECT_FALSE(fs::exists("fest/eigenliste.txt.tmp-" + dead + "-1"));

    // Once the running process has ended, its file goes too.
    ASSERT_TRUE(running.Wait());
    WriteListFile(BigList("", 0), OwnListFile);
    EXPECT_FALSE(fs::exists("eigenliste.txt.tmp-" + alive + "-0"));
#endif
}
