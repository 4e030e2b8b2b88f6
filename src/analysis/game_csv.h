// The finished games of this run as the results window shows and saves them: cells and CSV.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/game_log.h"

inline constexpr std::array<const char*, 12> FinishedGameColumns = {
    "Name", "Maßnahme 1", "Maßnahme 2",      "Maßnahme 3", "Maßnahme 4", "m",
    "c",    "v",          "Profitrate in %", "m/v in %",   "c/v",        "Zeit"};

// The cells of one game in UTF-8, in the order of FinishedGameColumns; numbers as the game
// writes them, m/v and c/v to two decimals from the exact quotient, without the percent sign;
// "–" where v is 0.
std::array<std::string, FinishedGameColumns.size()> FinishedGameCells(const FinishedGame& game,
                                                                      char decimalSeparator);

// The cells as the CSV files hold them: a ratio without a number ("–" where v is 0) is left
// empty, as a spreadsheet expects of a missing number.
std::array<std::string, FinishedGameColumns.size()> FinishedGameCsvCells(const FinishedGame& game,
                                                                         char decimalSeparator);

// The name "Alle Spiele" offers for the saved games, in the working folder.
inline constexpr const char* GamesFileName = "spiele.csv";

// One field of a row: quoted where it holds ";", a quote or a line end; a text field that a
// spreadsheet would take for a formula (= + - @ at its start) gets a leading apostrophe first.
std::string CsvField(std::string text, bool isText);

// UTF-8 with a byte-order mark, a header row, one row per game, fields separated by ";", lines
// ended by CR LF. A field holding ";", a quote or a line end is quoted; a text field that a
// spreadsheet would take for a formula (= + - @ at its start) gets a leading apostrophe.
std::string GamesCsv(const std::vector<FinishedGame>& games, char decimalSeparator);
