// Files and limits from outside: a list file too large to be a list is refused before it is
// read, and a save beyond the file-size limit fails without ending the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "list_builders.h"
#include "measures/atomic_file.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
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

} // namespace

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

TEST_F(HostileFiles, TheListLimitIsStatedInMegabytesAndLiesFarAboveAnyList)
{
    EXPECT_EQ(ListFileMaxBytes, std::size_t(256) << 20);
    // A sparse file one byte over the limit is refused without being read: its holes would
    // otherwise be read as NUL and end it as an empty list.
    {
        WriteBytes(OwnListFile, "");
        ASSERT_EQ(::truncate(OwnListFile, off_t(ListFileMaxBytes + 1)), 0);
    }
    EXPECT_EQ(FailureOf([] { ReadListFile(OwnListFile); }),
              "Cannot open file eigenliste.txt. Die Datei ist gr\xf6\xdf"
              "er als 256 MB und damit keine Ma\xdfnahmenliste");
    // The shipped list is read as always.
    WriteBytes(OwnListFile, ListBytes(ValidLines()));
    EXPECT_EQ(ReadListFile(OwnListFile).Count(), ListLineCount);
}

TEST_F(HostileFiles, ASaveBeyondTheFileSizeLimitFailsAndTheProgramGoesOn)
{
    // In a child process with the default action of SIGXFSZ, which ends a process that writes
    // beyond its limit: the save must fail like one on a full disk and leave the old list.
    const std::string oldBytes = ListBytes(ValidLines("Alt "));
    WriteBytes(OwnListFile, oldBytes);
    const MeasureList big = BigList("Neu ", 2'000); // about 20 KB
    EXPECT_EXIT(std::_Exit(SaveUnderFileSizeLimit(big, oldBytes)), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(OwnListFile), oldBytes);
    EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt."), std::vector<std::string>{});
}
