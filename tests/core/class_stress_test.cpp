// Many runs writing into one class folder while a reader reads it: each run replaces only its
// own file, whole, so the reader never sees half a file and in the end counts every game.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "classroom/class_file.h"
#include "test_support.h"

namespace {

constexpr int Processes = 30;
constexpr int GamesEach = 20;

// One run: a game after another, the whole file rewritten after each. Returns the exit code.
int PlayGames(const std::string& folder, int process)
{
    ClassFileState state;
    std::vector<ClassRecord> records;
    try {
        for (int game = 1; game <= GamesEach; ++game) {
            // Names of varied length, so that a half file would be seen as such.
            const std::string player = "Sch\u00FCler " + std::to_string(process) + " \"" +
                                       std::string(std::size_t(game * 7), ';') + "\"";
            records.push_back({{player,
                                {"=A", "B\r\nb", "C", "D"},
                                {float(game), 8, 2, float(game) * 10, false},
                                "16.12.2026 07:01"},
                               "Standardliste 0123abcd",
                               ""});
            WriteClassFile(folder, state, records, ',');
        }
    } catch (...) {
        return 1;
    }
    return 0;
}

TEST(ClassFolderStress, ThirtyRunsWriteTwentyGamesEachWhileAReaderReads)
{
    TemporaryWorkingDirectory folder;
    const std::string path = folder.Path().string();

    // Every read sees whole files only, and no file ever loses a game it had.
    std::map<std::string, std::size_t> gamesOfFile;
    int reads = 0;
    const auto readOnce = [&] {
        const ClassFolderRead read = ReadClassFolder(path);
        ++reads;
        EXPECT_EQ(read.SkippedFiles, 0);
        EXPECT_EQ(read.SkippedRows, 0);
        std::map<std::string, std::size_t> now;
        for (const ClassGame& game : read.Games)
            ++now[game.File];
        for (const auto& [file, count] : gamesOfFile)
            EXPECT_GE(now[file], count) << file;
        gamesOfFile = now;
        return read;
    };
#ifdef _WIN32
    // Windows has no fork: the runs are threads, each writing as a run of its own.
    std::atomic<int> running = Processes;
    std::atomic<int> failed = 0;
    std::vector<std::thread> runs;
    for (int process = 0; process < Processes; ++process)
        runs.emplace_back([&, process] {
            failed += PlayGames(path, process);
            --running;
        });
    while (running > 0 && !testing::Test::HasFailure())
        readOnce();
    for (std::thread& run : runs)
        run.join();
    EXPECT_EQ(failed, 0);
#else
    std::vector<pid_t> children;
    for (int process = 0; process < Processes; ++process) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(PlayGames(path, process));
        children.push_back(child);
    }
    std::size_t running = children.size();
    while (running > 0) {
        readOnce();
        if (testing::Test::HasFailure())
            break;
        int status = 0;
        while (running > 0 && ::waitpid(-1, &status, WNOHANG) > 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            --running;
        }
    }
    for (int status = 0; running > 0 && ::waitpid(-1, &status, 0) > 0; --running)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif

    const ClassFolderRead last = readOnce();
    EXPECT_EQ(last.FilesRead, Processes);
    EXPECT_EQ(last.Games.size(), std::size_t(Processes * GamesEach));
    EXPECT_GT(reads, 1);
    // No temporary file is left behind.
    EXPECT_EQ(FilesStartingWith(folder.Path(), "profitrate-").size(), std::size_t(Processes));
}

} // namespace
