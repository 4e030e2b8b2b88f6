/*
 * Turns finished games into rows of cells and the rows into one CSV text. GamesCsv takes each
 * game's cells from FinishedGameCsvCells, which starts from the cells as shown, and passes each
 * through CsvField. Text and ratio columns are picked by index, so a change to the order of
 * FinishedGameColumns has to be followed here.
 */
#include "game_csv.h"

#include "core/number_text.h"
#include "ratios.h"

namespace {

// The columns that hold texts of the player or the list rather than numbers.
bool IsTextColumn(std::size_t column)
{
    // The name and the four measures. Numbers have to stay out, or -1,5 would get an apostrophe
    // and no longer count as a number.
    return column <= 4;
}

} // namespace

std::string CsvField(std::string text, bool isText)
{
    // Done before the quoting, so the apostrophe ends up inside the quotes: =a;b becomes "'=a;b".
    if (isText && !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string::npos)
        text.insert(0, 1, '\'');
    if (text.find_first_of(";\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char character : text) {
        if (character == '"')
            quoted += '"';
        quoted += character;
    }
    return quoted + '"';
}

std::array<std::string, FinishedGameColumns.size()> FinishedGameCells(const FinishedGame& game,
                                                                      char decimalSeparator)
{
    const char sep = decimalSeparator;
    const GameValues& values = game.Final;
    return {game.Name,
            game.Measures[0],
            game.Measures[1],
            game.Measures[2],
            game.Measures[3],
            FormatNumberUtf8(values.m, sep),
            FormatNumberUtf8(values.c, sep),
            FormatNumberUtf8(values.v, sep),
            FormatNumberUtf8(values.Rate, sep),
            SurplusValueRateText(values.m, values.v, sep, false),
            OrganicCompositionText(values.c, values.v, sep),
            game.Time};
}

std::array<std::string, FinishedGameColumns.size()> FinishedGameCsvCells(const FinishedGame& game,
                                                                         char decimalSeparator)
{
    auto cells = FinishedGameCells(game, decimalSeparator);
    // The places of m/v and c/v; the dash compared here has to be the same text that the ratio
    // functions return.
    for (const std::size_t ratio : {std::size_t(9), std::size_t(10)})
        if (cells[ratio] == "\u2013")
            cells[ratio].clear();
    return cells;
}

std::string GamesCsv(const std::vector<FinishedGame>& games, char decimalSeparator)
{
    std::string csv = "\xEF\xBB\xBF";
    const auto addRow = [&csv](const auto& cells, bool withTexts) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            if (column > 0)
                csv += ';';
            csv += CsvField(cells[column], withTexts && IsTextColumn(column));
        }
        csv += "\r\n";
    };
    addRow(FinishedGameColumns, false);
    for (const FinishedGame& game : games)
        addRow(FinishedGameCsvCells(game, decimalSeparator), true);
    return csv;
}
