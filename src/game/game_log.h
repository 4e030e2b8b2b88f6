// The finished games of this run, kept in memory like the highscore, and their CSV form.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game.h"

struct FinishedGame
{
    std::string Name;                    // the player's name as typed (Windows-1252)
    std::array<std::string, 4> Measures; // the names of the measures in the order picked
    GameValues Final;
    std::string Time; // when the game ended, as shown (UTF-8)
};

inline constexpr std::array<const char*, 12> FinishedGameColumns = {
    "Name", "Maßnahme 1", "Maßnahme 2",      "Maßnahme 3", "Maßnahme 4", "m",
    "c",    "v",          "Profitrate in %", "m/v in %",   "c/v",        "Zeit"};

class GameLog
{
public:
    // Keeps a game that has just ended with its fourth pick.
    void Add(const Game& game, std::string name, std::string time);
    const std::vector<FinishedGame>& Entries() const { return entries_; }

private:
    std::vector<FinishedGame> entries_;
};

// The cells of one game in UTF-8, in the order of FinishedGameColumns; numbers as the game
// writes them, without the percent sign; "–" where v is 0.
std::array<std::string, FinishedGameColumns.size()> FinishedGameCells(const FinishedGame& game,
                                                                      char decimalSeparator);

// One field of a row: quoted where it holds ";", a quote or a line end; a text field that a
// spreadsheet would take for a formula (= + - @ at its start) gets a leading apostrophe first.
std::string CsvField(std::string text, bool isText);

// UTF-8 with a byte-order mark, a header row, one row per game, fields separated by ";", lines
// ended by CR LF. A field holding ";", a quote or a line end is quoted; a text field that a
// spreadsheet would take for a formula (= + - @ at its start) gets a leading apostrophe.
std::string GamesCsv(const std::vector<FinishedGame>& games, char decimalSeparator);
