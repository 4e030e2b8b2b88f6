/*
 * Copies a finished game's final values and its first four picks into a record of its own, so
 * entries do not depend on the Game.
 */
#include "game_log.h"

void GameLog::Add(const Game& game, std::string name, std::string time)
{
    FinishedGame finished{std::move(name),
                          {},
                          {game.m(), game.c(), game.v(), game.Rate(), game.Measure4Taken()},
                          std::move(time)};
    // A shorter history leaves the later slots empty.
    for (std::size_t i = 0; i < finished.Measures.size() && i < game.History().size(); ++i) {
        const Pick& pick = game.History()[i];
        finished.Measures[i] = pick.Name;
        finished.Predictions[i] = pick.Prediction;
        finished.Effects[i] = pick.Effect;
    }
    entries_.push_back(std::move(finished));
}
