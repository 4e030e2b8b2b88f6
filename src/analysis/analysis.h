// Every set of four measures of a list played through, to tell a game's result against the
// possible: the best and the worst set, how many beat the start, and a game's place.
#pragma once

#include <array>
#include <vector>

#include "core/exact.h"
#include "measures/measure_list.h"

// Four different measures, ascending, and the final rate they give.
struct MeasureSet
{
    std::array<int, 4> Measures{};
    float Rate = 0;     // as the game computes it
    Fraction ExactRate; // for the amounts as written; only where Analysis::Exact()
};

// Every set of four different measures, each ascending, in ascending order: 3,060 sets.
std::vector<std::array<int, 4>> AllSets();

class Analysis
{
public:
    static constexpr int SetCount = 3060; // 18 choose 4

    // Plays every set with the game's arithmetic, in ascending order and, where that faults, in
    // the other orders until one ends. A set that contains a measure whose amounts cannot be read
    // or that faults in every order is not playable. Each playable set is played once more
    // exactly for the amounts as written (its end does not hang on the order). Throws nothing.
    Analysis(const MeasureList& measures, char decimalSeparator);

    int PlayableCount() const { return static_cast<int>(sets_.size()); }
    // Every playable set has an exact rate: the amounts of its measures are exact (see exact.h)
    // and its c + v does not end at 0. Only then do the best, the worst, the counts and the
    // places below compare the rates as written; else they compare the game's rates and tell
    // nothing a verdict may rely on.
    bool Exact() const { return exact_; }
    // Only where PlayableCount() > 0. Among equal rates the set that comes first in order.
    const MeasureSet& Best() const { return best_; }
    const MeasureSet& Worst() const { return worst_; }
    // Every playable set that ends at exactly this rate, in ascending order of their measures.
    std::vector<MeasureSet> SetsWithRate(const Fraction& rate) const;
    // How many playable sets end at exactly this rate.
    int CountWithRate(const Fraction& rate) const;
    // Playable sets whose rate is above the start rate of 20 %.
    int BeatingStart() const { return beatingStart_; }
    // 1 + the playable sets with a higher rate: equal rates share a place, and every set that is
    // not playable stands behind.
    int PlaceOf(const Fraction& rate) const;

private:
    std::vector<MeasureSet> sets_;          // the playable sets in ascending order
    std::vector<Fraction> ratesDescending_; // their exact rates, only where exact_
    MeasureSet best_;
    MeasureSet worst_;
    int beatingStart_ = 0;
    bool exact_ = false;
};
