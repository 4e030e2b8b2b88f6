// The measure list: 90 lines of Windows-1252 text in five blocks of 18, and its file.
#pragma once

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

// An ordered list of 8-bit lines; none holds CR, LF or NUL when read from a file.
class MeasureList
{
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    // Both fail with "List index out of bounds (%d)" outside 0..Count()-1.
    const std::string& Line(int index) const;
    void SetLine(int index, std::string text);
    void Append(std::string line) { lines_.push_back(std::move(line)); }
    void Reserve(std::size_t count) { lines_.reserve(count); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Splits file content into lines: CR LF, lone CR and lone LF each end a line; a final line end
// adds no empty line; everything from the first NUL on is ignored.
class LineSplitter
{
public:
    explicit LineSplitter(MeasureList& target) : target_(target) {}
    // Feeds the next piece of content; returns false once a NUL ended the content.
    bool Feed(std::string_view chunk);
    void Finish();

private:
    MeasureList& target_;
    std::string partial_;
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
// file whole. Fails with "Cannot create file %s" or "Stream write error".
void WriteListFile(const MeasureList& list, const std::string& fileName);
