/*
 * Picks the measure list's file, reads it into a MeasureList and saves it back. Reading loads the
 * whole file up to a bound and only then cuts it into lines, so a failed read throws before any
 * list is built. Saving joins the lines into one string and hands it over in a single call.
 */
#include "list_file.h"

#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

[[noreturn]] void Fail(const char* format, const std::string& argument)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, format, argument.c_str());
    throw std::runtime_error(text);
}

// "Cannot open file <name>." with the reason in German, in Windows-1252 like all failure texts.
[[noreturn]] void FailTooBig(const std::string& fileName, std::size_t maxBytes)
{
    // Whole multiples of 1 MiB are shown in MB, the rest in bytes: 1048576 gives "1 MB", 1500000
    // gives "1500000 Bytes".
    const std::string limit = maxBytes % (std::size_t(1) << 20) == 0
                                  ? std::to_string(maxBytes >> 20) + " MB"
                                  : std::to_string(maxBytes) + " Bytes";
    // The literal is split after \xdf because a hex escape would also swallow the "e" that
    // follows.
    throw std::runtime_error("Cannot open file " + fileName +
                             ". Die Datei ist gr\xf6\xdf"
                             "er als " +
                             limit + " und damit keine Ma\xdfnahmenliste");
}

} // namespace

bool IsExistingFile(const std::string& fileName)
{
    std::error_code error;
    // With an error code a failed lookup does not throw but counts as no file. Links are followed,
    // so a dangling one counts as missing.
    const std::filesystem::file_status status = std::filesystem::status(fileName, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string ChooseListFile()
{
    return IsExistingFile(OwnListFile) ? OwnListFile : StandardListFile;
}

MeasureList ReadListFile(const std::string& fileName, std::size_t maxBytes)
{
    const WholeFile file = ReadWholeFile(fileName, maxBytes);
    if (file.result == ReadResult::TooBig)
        FailTooBig(fileName, maxBytes);
    if (file.result != ReadResult::Read)
        Fail("Cannot open file %s", fileName);
    return SplitLines(file.bytes);
}

MeasureList SplitLines(std::string_view content)
{
    content = content.substr(0, content.find('\0'));
    MeasureList list;
    std::size_t begin = 0;
    while (begin < content.size()) {
        // Without a further line end, find_first_of gives npos and min makes it the end of the
        // content. "a\r\n\nb" gives "a", "" and "b": begin goes 0, 3, 4 and then 6, past the size
        // of 5, which ends the loop.
        const std::size_t end = std::min(content.find_first_of("\r\n", begin), content.size());
        list.Append(std::string(content.substr(begin, end - begin)));
        begin = end + (content.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return list;
}

void WriteListFile(const MeasureList& list, const std::string& fileName)
{
    // CR LF after every line, the last one included.
    std::string content;
    // The last CR LF keeps an empty last line: "a" and "" are saved as "a\r\n\r\n", which
    // SplitLines reads as the same two lines.
    for (int i = 0; i < list.Count(); ++i)
        content.append(list.Line(i)).append("\r\n");
    WriteFileAtomically(fileName, content);
}
