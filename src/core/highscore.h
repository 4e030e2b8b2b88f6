// The highscore list: at most 20 entries, the highest rate on top.
#pragma once

#include <string>
#include <vector>

class Highscore
{
public:
    static constexpr int MaxEntries = 20;

    // Adds the entry FormatNumberUtf8(rate) + "  " + name (UTF-8) below every entry of an equal
    // or higher rate. A 21st entry drops the lowest rate, the newest among equal lowest ones.
    void Add(float rate, const std::string& name, char decimalSeparator);

    // Top entry first.
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
    std::vector<float> rates_;
};
