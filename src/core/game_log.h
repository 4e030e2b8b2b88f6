// The finished games of this run, kept in memory like the highscore.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game.h"

struct FinishedGame
{
    std::string Name;                    // the player's name as typed (UTF-8)
    std::array<std::string, 4> Measures; // the measures' names in the order picked (UTF-8)
    GameValues Final;
    std::string Time; // when the game ended, as shown (UTF-8)
    // Per pick: the player's guess of the rate's way, where one was asked, and the way it went.
    std::array<std::optional<Direction>, 4> Predictions{};
    std::array<Direction, 4> Effects{};
};

class GameLog
{
public:
    // Keeps a game that has just ended with its fourth pick.
    void Add(const Game& game, std::string name, std::string time);
    const std::vector<FinishedGame>& Entries() const { return entries_; }

private:
    std::vector<FinishedGame> entries_;
};
