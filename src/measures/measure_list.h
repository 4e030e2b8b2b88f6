// Writes each line followed by CR LF. The content goes to a temporary file beside the target,
// which replaces the target only after a complete, flushed write, so a failure leaves the old
// file whole. Where fileName is a symbolic link, the target is the file it points to (created
// if missing) and the link stays. A successful save also removes the temporary files that
// saves of processes no longer running left beside the target. Fails with
// "Cannot create file %s" or "Stream write error".
// The measure list: 90 lines of Windows-1252 text in five blocks of 18, and its file.
#pragma once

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

inline constexpr const char* OwnListFile = "eigenliste.txt";
inline constexpr const char* StandardListFile = "standardliste.txt";

// Memory for an array of plain values, zero-filled. Big blocks come straight from the kernel
// in huge pages, since the page faults and TLB misses of small pages cost more than the reading
// of a big list itself; only the parts touched take memory.
class PlainBuffer
{
public:
    PlainBuffer() = default;
    PlainBuffer(PlainBuffer&& other) noexcept;
    PlainBuffer& operator=(PlainBuffer&& other) noexcept;
    ~PlainBuffer();
    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // Grows to at least size bytes; the content stays, at the same place or moved.
    void Grow(std::size_t size);

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};

// An ordered list of 8-bit lines; none holds CR, LF or NUL when read from a file.
//
// A list read from a file keeps the file's bytes in one block and, for every few lines, where a
// line starts in them: the lines in between are found again from their line ends, which the
// bytes still hold. So the list takes little more memory than the file, whatever its lines look
// like. A line becomes a std::string only when Line() first hands it out. The reference Line()
// gives stays valid until the list is changed (SetLine, Append, assignment) or destroyed.
// Line() may be called from several threads at once; changes need the list to themselves.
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
    // Made strings are held in pages of this many slots, made when a line of theirs is.
    static constexpr std::size_t PageShift = 12;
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
    friend MeasureList ReadListFile(const std::string& fileName);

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

// "eigenliste.txt" when a file (not a folder) of that name exists, else "standardliste.txt".
std::string ChooseListFile();
bool IsExistingFile(const std::string& fileName);

// Fails with "Cannot open file %s".
MeasureList ReadListFile(const std::string& fileName);

// Writes each line followed by CR LF. The content goes to a temporary file beside the target,
// which replaces the target only after a complete, flushed write, so a failure leaves the old
// file whole. Where fileName is a symbolic link, the target is the file it points to (created
// if missing) and the link stays. A successful save also removes the temporary files that saves of
// processes no longer running left beside the target. Fails with "Cannot create file %s" or "Stream
// write error".
void WriteListFile(const MeasureList& list, const std::string& fileName);
