// File content split into the lines of a MeasureList.
#pragma once

#include "measure_list.h"

#include <cstddef>
#include <string>
#include <string_view>

// Splits file content into lines: CR LF, lone CR and lone LF each end a line; a final line end
// adds no empty line; everything from the first NUL on is ignored. The content is kept in the
// target list, which is emptied first and which the lines refer to.
class LineSplitter
{
public:
    explicit LineSplitter(MeasureList& target);
    // Feeds the next piece of content; returns false once a NUL ended the content.
    bool Feed(std::string_view chunk);
    void Finish();

private:
    friend MeasureList ReadListFile(const std::string& fileName, std::size_t maxBytes);

    // Makes room for about size more bytes of content.
    void Expect(std::size_t size);
    // Bytes there is room for without growing.
    std::size_t Spare() const;
    // Room for at least size more bytes at the end of the target's content.
    char* Room(std::size_t size);
    // Splits the next size bytes, which were put where Room() pointed.
    bool Split(std::size_t size);

    MeasureList& target_;
    std::size_t lineBegin_ = 0; // where the line not yet ended starts in the target's content
    bool skipLf_ = false;
    bool ended_ = false;
};

MeasureList SplitLines(std::string_view content);
