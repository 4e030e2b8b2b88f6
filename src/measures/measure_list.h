// The measure list: 90 lines of Windows-1252 text in five blocks of 18.
// Its file is read and saved by list_file.h.
#pragma once

#include <string>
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

// An ordered list of 8-bit lines; none holds CR, LF or NUL when read from a file. The reference
// Line() gives stays valid until the list is appended to, assigned or destroyed; SetLine
// changes the line in its place.
class MeasureList
{
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    // Both fail with "List index out of bounds (%d)" outside 0..Count()-1.
    const std::string& Line(int index) const;
    void SetLine(int index, std::string text);
    void Append(std::string line);
    // A copy of every line.
    std::vector<std::string> Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};
