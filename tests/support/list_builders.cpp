/*
 * Builds test lists in layers, from plain lines up to a MeasureList or file bytes. NamedLines lays
 * the base, ValidLines and WithAmounts overwrite amounts in it, and ListOf appends the result line
 * by line. Measures are counted from 1, and the line functions turn a measure's number into an
 * index.
 */
#include "list_builders.h"

std::vector<std::string> NamedLines(const std::string& name, const std::string& comment)
{
    // Lines the loop doesn't overwrite keep "0", which is how the amounts get their default.
    std::vector<std::string> lines(ListLineCount, "0");
    for (int n = 1; n <= MeasureCount; ++n) {
        lines[std::size_t(NameLine(n))] = name + std::to_string(n);
        lines[std::size_t(CommentLine(n))] = comment + std::to_string(n);
    }
    return lines;
}

std::vector<std::string> ValidLines(const std::string& tag)
{
    std::vector<std::string> lines = NamedLines(tag + "Name ", tag + "Kommentar ");
    for (int n = 1; n <= MeasureCount; ++n)
        lines[std::size_t(MAmountLine(n))] = "1";
    return lines;
}

std::vector<std::string> WithAmounts(std::vector<std::string> lines,
                                     const std::map<int, Amounts>& amounts)
{
    // Keys are measure numbers from 1 to MeasureCount; a measure without an entry keeps its
    // amounts.
    for (const auto& [n, a] : amounts) {
        lines[std::size_t(MAmountLine(n))] = a.m;
        lines[std::size_t(CAmountLine(n))] = a.c;
        lines[std::size_t(VAmountLine(n))] = a.v;
    }
    return lines;
}

MeasureList ListOf(const std::vector<std::string>& lines)
{
    MeasureList list;
    for (const std::string& line : lines)
        list.Append(line);
    return list;
}

MeasureList ListWith(const std::map<int, Amounts>& amounts)
{
    return ListOf(WithAmounts(NamedLines(), amounts));
}

MeasureList BigList(const std::string& tag, int extraLines)
{
    MeasureList list = ListOf(ValidLines(tag));
    // With tag "A" the first extra line is "AZusatz 0" followed by 80 dots.
    for (int i = 0; i < extraLines; ++i)
        list.Append(tag + "Zusatz " + std::to_string(i) + std::string(80, '.'));
    return list;
}

std::string ListBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    // The last line gets its ending too: "a" and "b" give "a\r\nb\r\n", and no lines give no
    // bytes.
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}
