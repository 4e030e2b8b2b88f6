// Files and limits from outside: a list file too large to be a list is refused, only a regular
// file is read, and a save beyond the file-size limit fails without ending the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "list_builders.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "platform/file_system.h"
#include "test_support.h"

namespace {

class HostileFiles : public testing::Test
{
protected:
    TemporaryWorkingDirectory folder;
};

// The failure text of a call, or "" when it did not fail.
template <typename Call> std::string FailureOf(Call call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return {};
}

// Lines of ten bytes each with their line end: "Zeile 001\n" and so on.
std::string TenByteLines(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "Zeile %03zu\n", i % 1000);
        bytes += line;
    }
    return bytes;
}

#ifndef _WIN32
// Saves list as the own list with the default action of SIGXFSZ and a file-size limit of
// 10,000 bytes; 0 when the save failed as on a full disk and left oldBytes, else what went wrong.
int SaveUnderFileSizeLimit(const MeasureList& list, const std::string& oldBytes)
{
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{10'000, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    if (FailureOf([&] { WriteListFile(list, OwnListFile); }) != "Stream write error")
        return 4;
    return ReadBytes(OwnListFile) == oldBytes ? 0 : 5;
}
#endif

} // namespace

// A read's result by its name in failure messages; found by gtest next to the type.
void PrintTo(ReadResult result, std::ostream* out)
{
    static const char* const names[] = {"Read", "CannotOpen", "TooBig", "ReadFailed"};
    *out << names[int(result)];
}

TEST_F(HostileFiles, AListFileLargerThanTheLimitIsRefusedWithItsOpenErrorInGerman)
{
    // A small limit stands in for the real one: the file of 10 GB is the same case.
    constexpr std::size_t limit = 1000;
    const struct
    {
        const char* what;
        std::size_t bytes;
        bool refused;
    } cases[] = {
        {"empty", 0, false},
        {"just under the limit", limit - 10, false},
        {"exactly the limit", limit, false},
        {"one line over the limit", limit + 10, true},
        {"a hundred times the limit", 100 * limit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(OwnListFile, TenByteLines(c.bytes / 10));
        const std::string failure = FailureOf([&] {
            const MeasureList list = ReadListFile(OwnListFile, limit);
            EXPECT_EQ(list.Count(), int(c.bytes / 10));
        });
        if (c.refused) {
            // "größer", "Maßnahmenliste" in Windows-1252, like every failure text.
            EXPECT_EQ(failure, "Cannot open file eigenliste.txt. Die Datei ist gr\xf6\xdf"
                               "er als 1000 Bytes und damit keine Ma\xdfnahmenliste");
        } else {
            EXPECT_EQ(failure, "");
        }
    }
}

TEST_F(HostileFiles, AListFileOverOneMegabyteIsRefusedWhateverItHolds)
{
    EXPECT_EQ(ListFileMaxBytes, std::size_t(1) << 20);
    const struct
    {
        const char* what;
        std::uintmax_t bytes;
        bool sparse; // holes, which would be read as NUL and end the file as an empty list
        bool refused;
    } cases[] = {
        {"exactly 1 MB", ListFileMaxBytes, false, false},
        {"one byte over 1 MB", ListFileMaxBytes + 1, false, true},
        {"10 GB of holes", std::uintmax_t(10) << 30, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines of 16 bytes, the last one cut where the size ends.
        std::string bytes;
        if (!c.sparse) {
            for (std::size_t i = 0; bytes.size() < c.bytes; ++i) {
                char line[32];
                std::snprintf(line, sizeof line, "Zeile %09zu\n", i);
                bytes += line;
            }
            bytes.resize(std::size_t(c.bytes));
        }
        WriteBytes(OwnListFile, bytes);
        if (c.sparse)
            std::filesystem::resize_file(OwnListFile, c.bytes);
        const std::string failure = FailureOf(
            [&] { EXPECT_EQ(ReadListFile(OwnListFile).Count(), int((c.bytes + 15) / 16)); });
        EXPECT_EQ(failure, c.refused ? "Cannot open file eigenliste.txt. Die Datei ist gr\xf6\xdf"
                                       "er als 1 MB und damit keine Ma\xdfnahmenliste"
                                     : "");
    }
    // The shipped list is read as always.
    WriteBytes(OwnListFile, ListBytes(ValidLines()));
    EXPECT_EQ(ReadListFile(OwnListFile).Count(), ListLineCount);
}

TEST_F(HostileFiles, OnlyARegularFileWithinTheLimitIsReadWhole)
{
    WriteBytes("zehn.txt", "0123456789");
    WriteBytes("leer.txt", "");
    std::filesystem::create_directory("ordner");
#ifdef _WIN32
    const char* const device = "NUL";
#else
    const char* const device = "/dev/zero";
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
#endif
    const struct
    {
        const char* what;
        const char* file;
        std::size_t maxBytes;
        ReadResult result;
        std::string begins; // what the bytes read begin with
    } cases[] = {
        {"a file at the limit", "zehn.txt", 10, ReadResult::Read, "0123456789"},
        {"a file one byte over the limit", "zehn.txt", 9, ReadResult::TooBig, ""},
        {"an empty file", "leer.txt", 0, ReadResult::Read, ""},
        {"a missing file", "fehlt.txt", 100, ReadResult::CannotOpen, ""},
        {"a folder", "ordner", 100, ReadResult::CannotOpen, ""},
        {"a named pipe, without waiting for a writer", "pipe", 100, ReadResult::CannotOpen, ""},
        {"a device", device, 100, ReadResult::CannotOpen, ""},
        // /proc gives the size 0 and then more: the case of a file that grew after it was opened.
        {"a file read beyond the size it had", "/proc/self/status", 1 << 20, ReadResult::Read,
         "Name:"},
        {"a file grown beyond the limit", "/proc/self/status", 100, ReadResult::TooBig, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::filesystem::exists(c.file) && std::string_view(c.file).starts_with("/proc/"))
            continue; // a system without /proc
        if (std::string_view(c.file) == "pipe" && !std::filesystem::exists(c.file))
            continue; // Windows, whose named pipes are no files in a folder
        const WholeFile read = ReadWholeFile(c.file, c.maxBytes);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.bytes.substr(0, c.begins.size()), c.begins);
        if (c.result != ReadResult::Read) {
            EXPECT_EQ(read.bytes, "") << "nothing is handed out of a file refused";
        }
    }
}

TEST_F(HostileFiles, ASaveBeyondTheFileSizeLimitFailsAndTheProgramGoesOn)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit of a process";
#else
    // In a child process with the default action of SIGXFSZ, which ends a process that writes
    // beyond its limit: the save must fail like one on a full disk and leave the old list.
    const std::string oldBytes = ListBytes(ValidLines("Alt "));
    WriteBytes(OwnListFile, oldBytes);
    const MeasureList big = BigList("Neu ", 2'000); // about 20 KB
    EXPECT_EXIT(std::_Exit(SaveUnderFileSizeLimit(big, oldBytes)), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(OwnListFile), oldBytes);
    EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt."), std::vector<std::string>{});
#endif
}
