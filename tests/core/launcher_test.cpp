// The installed launcher: the user's folder, the shipped files copied only when missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "test_support.h"

namespace fs = std::filesystem;

// Each test gets its own fake installation and home folder, built with relative paths inside the
// temporary working directory. Run starts the launcher there, and the tests judge it by its exit
// status and the files it leaves.
class Launcher : public testing::Test
{
protected:
    void SetUp() override
    {
        // An installed tree whose program only notes where it runs and what it finds there.
        fs::create_directories("prefix/bin");
        fs::create_directories("prefix/share/profitrate");
        fs::copy_file(LAUNCHER, "prefix/bin/profitrate-launcher");
        WriteBytes("prefix/bin/profitrate", "#!/bin/sh\npwd > \"$HOME/ran-in\"\n");
        fs::permissions("prefix/bin/profitrate", fs::perms::owner_all, fs::perm_options::add);
        WriteBytes("prefix/share/profitrate/standardliste.txt", "shipped list\r\n");
        WriteBytes("prefix/share/profitrate/info.rtf", "{\\rtf1 shipped}");
        fs::create_directory("home");
    }

    // Runs the launcher with only PATH, HOME and the given variables set; returns its status.
    int Run(std::vector<std::string> environment = {})
    {
        environment.push_back("PATH=/usr/bin:/bin");
        environment.push_back("HOME=" + (folder.Path() / "home").string());
        std::vector<char*> envp;
        // The pointers refer to the strings' own buffers, so environment must not grow after this
        // loop: a reallocation would leave them dangling.
        for (auto& entry : environment)
            envp.push_back(entry.data());
        // posix_spawn finds the end of the environment by this null pointer.
        envp.push_back(nullptr);
        std::string shell = "/bin/sh", script = "prefix/bin/profitrate-launcher";
        // The shell gets the script as an argument, so the copied launcher needs no execute
        // permission of its own.
        char* argv[] = {shell.data(), script.data(), nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal gives -1, as a failed spawn does, so neither can pass for
        // status 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TemporaryWorkingDirectory folder;
};

TEST_F(Launcher, CopiesTheShippedFilesAndStartsTheGameThere)
{
    ASSERT_EQ(Run(), 0);
    const fs::path data = folder.Path() / "home/.local/share/profitrate";
    EXPECT_EQ(ReadBytes(data / "standardliste.txt"), "shipped list\r\n");
    EXPECT_EQ(ReadBytes(data / "info.rtf"), "{\\rtf1 shipped}");
    // The newline is the one pwd prints after the path.
    EXPECT_EQ(ReadBytes("home/ran-in"), data.string() + "\n");
    struct stat info;
    ASSERT_EQ(::stat((data / "standardliste.txt").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IWUSR) << "the user may replace the copy";
}

TEST_F(Launcher, NeverOverwritesTheUsersFiles)
{
    const fs::path data = folder.Path() / "home/.local/share/profitrate";
    fs::create_directories(data);
    WriteBytes(data / "standardliste.txt", "my own standard\r\n");
    WriteBytes(data / "eigenliste.txt", "my own list\r\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(ReadBytes(data / "standardliste.txt"), "my own standard\r\n");
    EXPECT_EQ(ReadBytes(data / "eigenliste.txt"), "my own list\r\n");
    EXPECT_EQ(ReadBytes(data / "info.rtf"), "{\\rtf1 shipped}") << "a missing file is copied";
}

TEST_F(Launcher, UsesAnAbsoluteXdgDataHomeOnly)
{
    ASSERT_EQ(Run({"XDG_DATA_HOME=" + (folder.Path() / "xdg").string()}), 0);
    EXPECT_TRUE(fs::exists(folder.Path() / "xdg/profitrate/standardliste.txt"));

    // The second run shares the folder with the first, but only this one can fill the home folder,
    // since the first was sent to xdg.
    ASSERT_EQ(Run({"XDG_DATA_HOME=relative"}), 0);
    EXPECT_FALSE(fs::exists(folder.Path() / "relative"));
    EXPECT_TRUE(fs::exists(folder.Path() / "home/.local/share/profitrate/standardliste.txt"));
}

TEST_F(Launcher, HandlesFoldersWithBlanksAndQuotes)
{
    // Unquoted, the blank would split the path; evaluated as shell text, $(false) would vanish
    // from it.
    const fs::path odd = folder.Path() / "a b'c $(false)";
    ASSERT_EQ(Run({"XDG_DATA_HOME=" + odd.string()}), 0);
    EXPECT_EQ(ReadBytes(odd / "profitrate/standardliste.txt"), "shipped list\r\n");
    EXPECT_EQ(ReadBytes("home/ran-in"), (odd / "profitrate").string() + "\n");
}
