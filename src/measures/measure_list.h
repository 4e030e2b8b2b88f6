// The measure list: 90 lines of Windows-1252 text in five blocks of 18.
// Its file is read and saved by list_file.h, split into lines by line_splitter.h.
#pragma once

#include "plain_buffer.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Number of measures, and the 0-based line of each part of measure n (1..18).
inline constexpr int MeasureCount = 18;
inline constexpr int ListLineCount = 5 * MeasureCount;
inline constexpr int NameLine(int n)
{
    return n - 1;
}
inline constexpr int CommentLine(int n)
{
    return n + 17;
}
inline constexpr int MAmountLine(int n)
{
    return n + 35;
}
inline constexpr int CAmountLine(int n)
{
    return n + 53;
}
inline constexpr int VAmountLine(int n)
{
    return n + 71;
}

// An ordered list of 8-bit lines; none holds CR, LF or NUL when read from a file.
//
// A list read from a file keeps the file's bytes in one block and, for every few lines, where a
// line starts in them: the lines in between are found again from their line ends, which the
// bytes still hold. So the list takes little more memory than the file, whatever its lines look
// like. A line becomes a std::string only when Line() first hands it out. The reference Line()
// gives stays valid until the list is changed (SetLine, Append, assignment) or destroyed.
// Line() is const and, as for the standard containers, const functions may be called from
// several threads at once; changes need the list to themselves. Because Line() makes strings
// behind a const face, the making is atomic (an acquire load per Line()); the program reads on
// one thread, and the test LinesReadFromSeveralThreadsAreTheSame holds the promise.
class MeasureList
{
public:
    MeasureList() = default;
    MeasureList(const MeasureList& other);
    MeasureList(MeasureList&& other) noexcept;
    MeasureList& operator=(const MeasureList& other);
    MeasureList& operator=(MeasureList&& other) noexcept;
    ~MeasureList();

    int Count() const { return static_cast<int>(count_); }
    // Both fail with "List index out of bounds (%d)" outside 0..Count()-1.
    const std::string& Line(int index) const;
    void SetLine(int index, std::string text);
    void Append(std::string line);
    void Reserve(std::size_t count);
    // A copy of every line.
    std::vector<std::string> Lines() const;

private:
    friend class LineSplitter;
    friend void WriteListFile(const MeasureList& list, const std::string& fileName);

    // Lines and bytes a search for a line may have to pass from the sample before it.
    static constexpr std::size_t SampleLines = 32;
    static constexpr std::size_t SampleBytes = 4096;
    // Where a line read from a file starts in bytes_; one for line 0 and then one at least every
    // SampleLines lines and every SampleBytes bytes, so finding a line passes few bytes.
    struct Sample
    {
        std::size_t line;
        std::size_t begin;
    };
    // A line read from a file: its bytes and the length of its line end (0, 1 or 2).
    struct FileLine
    {
        std::size_t begin;
        std::size_t end;
        std::size_t lineEnd;
    };
    // Made strings are held in pages of this many slots, made when a line of theirs is: small,
    // since a 90-line list makes one page and a page is zeroed when it is made.
    static constexpr std::size_t PageShift = 8;
    static constexpr std::size_t PageSize = std::size_t(1) << PageShift;

    const Sample* Samples() const { return reinterpret_cast<const Sample*>(samples_.Data()); }
    std::string*** Pages() const { return reinterpret_cast<std::string***>(pages_.Data()); }
    // The string made for a line, or null while the line is only bytes of the file.
    std::string* MadeLine(std::size_t index) const;
    // The slot of a line's made string, its page made if needed.
    std::string*& MadeSlot(std::size_t index) const;
    FileLine FindFileLine(std::size_t index) const;
    std::string_view View(std::size_t index) const;
    // Calls visit(index, FileLine) for every line read from a file, in order.
    template <typename Visit> void ForEachFileLine(Visit visit) const;
    void AddSample(std::size_t line, std::size_t begin);
    void ReleaseMade();

    PlainBuffer bytes_;         // content read from files: the lines and their line ends
    std::size_t byteCount_ = 0; // bytes of bytes_ in use
    std::size_t fileLines_ = 0; // lines 0..fileLines_-1 lie in bytes_, the rest were appended
    PlainBuffer samples_;       // Sample entries, by line
    std::size_t sampleCount_ = 0;
    PlainBuffer pages_; // one pointer per PageSize lines to their made strings, or null
    std::size_t count_ = 0;
    std::size_t pageCapacity_ = 0;             // lines pages_ has room for
    mutable std::atomic<bool> anyMade_{false}; // some line was made: pages_ must be looked at
};
