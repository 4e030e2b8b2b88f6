// What a measure list does to every game it allows: the orders that stop a game, the games that
// end where a rate means nothing, measures without a visible effect, and the best and worst set.
#pragma once

#include <array>
#include <vector>

#include "analysis/exact.h"
#include "measures/measure_list.h"

struct ListCheck
{
    static constexpr int SetCount = 3060;    // 18 choose 4
    static constexpr int GameCount = 73'440; // every set in its 24 orders

    // The games that stop where the same measures changed c + v up to the stop: the measures
    // picked between them that left c + v as it was play no part. (With amounts up to 10^9 a pick
    // can stop a game only by c + v = 0; the values stay far from the game's largest numbers.)
    struct StoppingGroup
    {
        std::vector<int> Measures; // ascending: those that changed c + v, and the stopping pick
        std::vector<int> Example;  // a shortest order of these games, up to the stopping pick
        int Games = 0;
    };

    // Measures whose amounts cannot be used: not readable, more than six decimals or beyond
    // 10^9. No set that holds one is played.
    std::vector<int> Unusable;

    // Fewest measures first, then most games.
    std::vector<StoppingGroup> Stops;
    int StoppingGames = 0;
    int UnfinishableSets = 0; // sets that stop in every order

    // Finished games that end with m <= 0 or v <= 0 other than by measure 4's rule, or with
    // c + v <= 0; OddEndExample is the first such set.
    int OddEndGames = 0;
    int OddEndSets = 0;
    std::array<int, 4> OddEndExample{};

    // Measures whose effect on the rate, in hundredths of a point, is 0 in every pick.
    std::vector<int> Invisible;
    // Groups of measures (measure 4 apart) with the same three amounts.
    std::vector<std::vector<int>> Identical;

    // Sets that can be played to the end with a rate; the best and worst of them (among equal
    // rates the first in ascending order) and how many end above the start's 20 %.
    int RatedSets = 0;
    std::array<int, 4> Best{};
    std::array<int, 4> Worst{};
    Fraction BestRate;
    Fraction WorstRate;
    int BeatingStart = 0;

    // Something a teacher should look at: stops, odd ends, invisible, identical or unusable
    // measures.
    bool FindsSomething() const
    {
        return !Unusable.empty() || StoppingGames > 0 || OddEndGames > 0 || !Invisible.empty() ||
               !Identical.empty();
    }
};

// Plays every order of every set of four measures, in the game's own arithmetic to find where it
// stops and exactly, for the amounts as written, for everything else. Throws nothing.
ListCheck CheckList(const MeasureList& measures, char decimalSeparator);
