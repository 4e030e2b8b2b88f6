// How the tables of the results window and their printouts share the room among their columns.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

// Shares left out among the columns in equal shares, round after round, each column up to its
// full width, until no more than slack is left or every column is full; a share is never smaller
// than smallest (1 for whole pixels). Returns what is left.
template <typename Width>
Width ShareOut(std::span<Width> widths, std::span<const Width> full, Width left, Width smallest,
               Width slack)
{
    while (left > slack) {
        int growing = 0;
        for (std::size_t column = 0; column < widths.size(); ++column)
            growing += widths[column] < full[column] ? 1 : 0;
        if (growing == 0)
            break;
        const Width share = std::max(smallest, left / growing);
        for (std::size_t column = 0; column < widths.size(); ++column) {
            const Width more = std::min({share, left, full[column] - widths[column]});
            if (more > 0) {
                widths[column] += more;
                left -= more;
            }
        }
    }
    return left;
}
