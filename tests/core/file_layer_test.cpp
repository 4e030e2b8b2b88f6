// The file layer where the systems differ: names with umlauts, Windows-1252 bytes and CR LF
// byte for byte, a save over a file another program holds open, and whether a folder takes new
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "list_builders.h"
#include "measures/list_file.h"
#include "measures/measure_list.h"
#include "platform/file_system.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

class FileLayer : public testing::Test
{
protected:
    TemporaryWorkingDirectory folder;
};

// A path from UTF-8 text, as the program passes its names.
fs::path Utf8Path(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Every byte Windows-1252 gives a character, from 0x20 up, in lines of 32.
std::vector<std::string> Cp1252Lines()
{
    std::vector<std::string> lines;
    std::string line;
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
            byte == 0x9D)
            continue;
        line += char(byte);
        if (line.size() == 32) {
            lines.push_back(line);
            line.clear();
        }
    }
    lines.push_back(line);
    return lines;
}

TEST_F(FileLayer, AListInAFolderWithUmlautsIsWrittenAndReadByteForByte)
{
    // "Klasse 7b – Frau Müller/Maßnahmen für Jörg.txt" in UTF-8.
    const std::string folderName = "Klasse 7b \xE2\x80\x93 Frau M\xC3\xBCller";
    const std::string fileName = "Ma\xC3\x9Fnahmen f\xC3\xBCr J\xC3\xB6rg.txt";
    fs::create_directory(Utf8Path(folderName));
    const std::string path = folderName + "/" + fileName;
    const std::vector<std::string> lines = Cp1252Lines();

    WriteListFile(ListOf(lines), path);
    // Found under its own name, not under one mangled by a code page.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Utf8Path(folderName))) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    EXPECT_EQ(names, std::vector<std::string>{fileName});
    EXPECT_EQ(ReadBytes(Utf8Path(path)), ListBytes(lines));
    EXPECT_EQ(ReadListFile(path).Lines(), lines);

    // Saved again over itself, and read whole through the same name.
    WriteListFile(ListOf(ValidLines("\xC4nderung ")), path);
    EXPECT_EQ(ReadWholeFile(path, 1 << 20).bytes, ListBytes(ValidLines("\xC4nderung ")));
    EXPECT_EQ(FilesStartingWith(Utf8Path(folderName), "").size(), 1u) << "no temporary file left";
}

TEST_F(FileLayer, ASaveOverAFileAnotherProgramHoldsOpen)
{
    const std::string oldBytes = ListBytes(ValidLines("Alt "));
    const std::string newBytes = ListBytes(ValidLines("Neu "));
    WriteBytes(OwnListFile, oldBytes);
#ifdef _WIN32
    // Held as a program does that lets others read the file, but not delete or replace it.
    const HANDLE held = ::CreateFileW(L"eigenliste.txt", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Failure([] { WriteListFile(ListOf(ValidLines("Neu ")), OwnListFile); }),
              "Cannot create file eigenliste.txt");
    EXPECT_EQ(ReadBytes(OwnListFile), oldBytes) << "the old list stays whole";
    ::CloseHandle(held);
#else
    // POSIX replaces the name; whoever holds the old file reads it whole to its end.
    std::ifstream held(OwnListFile, std::ios::binary);
    WriteListFile(ListOf(ValidLines("Neu ")), OwnListFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), oldBytes);
#endif
    EXPECT_EQ(FilesStartingWith(".", "eigenliste.txt."), std::vector<std::string>{});
    // Once it is let go, the save goes through.
    WriteListFile(ListOf(ValidLines("Neu ")), OwnListFile);
    EXPECT_EQ(ReadBytes(OwnListFile), newBytes);
}

TEST_F(FileLayer, AFolderTakesNewFilesWhereTheUserMayCreateThem)
{
    // "Klasse 7b – Frau Müller" in UTF-8, as the class folder's name comes from the windows.
    const std::string umlauts = "Klasse 7b \xE2\x80\x93 Frau M\xC3\xBCller";
    fs::create_directory(Utf8Path(umlauts));
    WriteBytes("datei.txt", "x");
    const struct
    {
        std::string folder;
        bool writable;
    } cases[] = {
        {umlauts, true},      {".", true}, {"fehlt", false}, {umlauts + "/fehlt", false},
        {"datei.txt", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(FolderWritable(c.folder), c.writable);
    }
    EXPECT_TRUE(FilesStartingWith(Utf8Path(umlauts), "").empty()) << "nothing left behind";
}

TEST_F(FileLayer, AFolderTheUserMayNotWriteTakesNoNewFiles)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder's mode bits do not close it on Windows";
#else
    if (::geteuid() == 0)
        GTEST_SKIP() << "root creates files in every folder";
    fs::create_directory("nur-lesen");
    ::chmod("nur-lesen", 0555);
    EXPECT_FALSE(FolderWritable("nur-lesen"));
    ::chmod("nur-lesen", 0700);
#endif
}

} // namespace
