/*
 * Gives checked access to the lines of a list held in a vector; an index out of range throws
 * before anything is read or changed.
 */
#include "measure_list.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

[[noreturn]] void FailIndex(int index)
{
    char text[64];
    std::snprintf(text, sizeof text, "List index out of bounds (%d)", index);
    throw std::runtime_error(text);
}

} // namespace

const std::string& MeasureList::Line(int index) const
{
    // The sign is tested while the index is still an int; cast first, -1 would become a huge
    // position.
    if (index < 0 || index >= Count())
        FailIndex(index);
    return lines_[static_cast<std::size_t>(index)];
}

void MeasureList::SetLine(int index, std::string text)
{
    if (index < 0 || index >= Count())
        FailIndex(index);
    lines_[static_cast<std::size_t>(index)] = std::move(text);
}

void MeasureList::Append(std::string line)
{
    lines_.push_back(std::move(line));
}
