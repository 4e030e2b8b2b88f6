/*
 * Two parallel vectors, one sorted and one for display, change together.
 */
#include "highscore.h"

#include <algorithm>

#include "number_text.h"

void Highscore::Add(float rate, const std::string& name, char decimalSeparator)
{
    // Finds the first strictly lower rate: 25 into 30, 25, 20 gives index 2.
    const auto place = std::upper_bound(rates_.begin(), rates_.end(), rate, std::greater<float>());
    const auto index = place - rates_.begin();
    rates_.insert(place, rate);
    entries_.insert(entries_.begin() + index,
                    FormatNumberUtf8(rate, decimalSeparator) + "  " + name);
    if (entries_.size() > std::size_t(MaxEntries)) {
        rates_.pop_back();
        entries_.pop_back();
    }
}
