// Start-up removes what killed saves left beside every file the program saves atomically.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "analysis/game_csv.h"
#include "app/program.h"
#include "measures/list_file.h"
#include "platform/file_system.h"
#include "test_support.h"
#include "waiting_process.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

class StaleSaves : public testing::Test, protected TestProgram
{
protected:
    void TearDown() override { program.reset(); }
    TemporaryWorkingDirectory folder;
};

// Starts a save of fileName in another process and kills it when half the content is written:
// the temporary file stays, as after a power cut or a kill of the program.
void KillSaveMidway(const std::string& fileName, std::size_t bytes)
{
    const std::string content(bytes, 'x');
    WaitingProcess writer([&](int report) {
        WriteFileAtomically(fileName, [&](int fd) {
            if (!WriteAll(fd, content.data(), content.size() / 2) || ::write(report, "h", 1) != 1)
                return false;
            ::pause(); // until killed
            return true;
        });
    });
    ASSERT_GT(writer.Pid(), 0);
    ASSERT_TRUE(writer.AwaitReport());
    ASSERT_TRUE(writer.Kill());
}

} // namespace

TEST_F(StaleSaves, StartUpRemovesTheTemporaryFilesOfKilledSavesOfTheListAndTheGames)
{
    WriteBytes(GamesFileName, "alt");
    KillSaveMidway(GamesFileName, 4 << 20);
    KillSaveMidway(OwnListFile, 1 << 20);
    ASSERT_EQ(FilesStartingWith(".", "spiele.csv.tmp-").size(), 1u);
    ASSERT_EQ(FilesStartingWith(".", "eigenliste.txt.tmp-").size(), 1u);

    // What is not ours, or not left by a dead process, stays.
    WaitingProcess running;
    ASSERT_GT(running.Pid(), 0);
    const std::string alive = std::to_string(running.Pid());
    const std::string dead = [] {
        WaitingProcess ended;
        ended.Wait();
        return std::to_string(ended.Pid());
    }();
    const std::vector<std::string> kept = {
        "spiele.csv.tmp-" + alive + "-0",  // a save under way in another program window
        "notizen.csv.tmp-" + dead + "-0",  // not a file the program saves
        "spiele.csv.tmp-" + dead + "-0.x", // not our name pattern
    };
    for (const auto& name : kept)
        WriteBytes(name, "Rest");
    WriteBytes("ziel", "Ziel");
    fs::create_symlink("ziel", "spiele.csv.tmp-" + dead + "-1"); // a link is never followed

    program = std::make_unique<Program>();

    EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt."), std::vector<std::string>{});
    for (const auto& name : kept) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(name));
    }
    EXPECT_TRUE(fs::is_symlink("spiele.csv.tmp-" + dead + "-1"));
    EXPECT_EQ(ReadBytes("ziel"), "Ziel");
    // Of the games' temporary files only those that are not a killed save's are left.
    std::vector<std::string> left = FilesStartingWith(".", "spiele.csv.tmp-");
    std::sort(left.begin(), left.end());
    std::vector<std::string> wanted = {kept[0], kept[2], "spiele.csv.tmp-" + dead + "-1"};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(left, wanted);
    EXPECT_EQ(ReadBytes(GamesFileName), "alt");
}
