#include "class_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/class_folder.h"

namespace {

// The columns of "Alle Spiele", then the list, the computer, and per pick the player's guess
// ("Schätzung 1" …) and the way the rate went ("Wirkung 1" …). Files of before end with the list
// column, or have only one of the two later groups; they are read as well.
constexpr std::size_t ListColumnIndex = FinishedGameColumns.size();
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct ColumnLayout
{
    bool Computer = true;
    bool Predictions = true;

    std::size_t ComputerIndex() const { return ListColumnIndex + 1; }
    std::size_t PredictionIndex() const { return ListColumnIndex + 1 + (Computer ? 1 : 0); }
    std::size_t Count() const { return PredictionIndex() + (Predictions ? 8 : 0); }
};
// The columns of the written files.
constexpr std::size_t ColumnCount = ListColumnIndex + 2 + 8;

std::string HeaderRow(ColumnLayout layout = {})
{
    std::string row;
    for (const char* column : FinishedGameColumns)
        row += std::string(column) + ';';
    row += ListColumn;
    if (layout.Computer)
        row += std::string(";") + ComputerColumn;
    if (layout.Predictions) {
        for (const char* column : {PredictionColumn, EffectColumn})
            for (int pick = 1; pick <= 4; ++pick)
                row += ';' + std::string(column) + ' ' + std::to_string(pick);
    }
    return row + "\r\n";
}

// "steigt", "bleibt gleich", "sinkt"; empty for no guess.
std::string DirectionCell(std::optional<Direction> direction)
{
    return direction ? PredictionWord(*direction) : "";
}

bool ParseDirectionCell(std::string_view text, std::optional<Direction>& direction)
{
    direction.reset();
    for (const Direction way : {Direction::Rises, Direction::Stays, Direction::Falls})
        if (text == PredictionWord(way))
            direction = way;
    return direction || text.empty();
}

// The column holds a text of the player or the list, which the writer guards against formulas.
bool IsTextColumn(std::size_t column)
{
    return column <= 4;
}

// A number the game wrote, with either decimal separator and an optional exponent.
bool ParseNumberText(std::string_view text, double& value)
{
    char plain[40];
    if (text.empty() || text.size() > sizeof plain)
        return false;
    std::replace_copy(text.begin(), text.end(), plain, ',', '.');
    const std::string_view digits(plain, text.size());
    if (digits.find_first_not_of("0123456789.-+Ee") != std::string_view::npos)
        return false;
    // Not strtod: it reads by the locale's decimal separator, which may be ",".
    const char* first = digits.data() + (digits.front() == '+' ? 1 : 0);
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

// "Standardliste 1a2b3c4d" or "eigene Liste 1a2b3c4d".
bool ParseListText(std::string_view text, std::string& kind, std::string& fingerprint)
{
    const auto blank = text.rfind(' ');
    if (blank == std::string_view::npos)
        return false;
    kind.assign(text.substr(0, blank));
    fingerprint.assign(text.substr(blank + 1));
    return (kind == StandardListKind || kind == OwnListKind) && fingerprint.size() == 8 &&
           fingerprint.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The fields of one row as views into the file's bytes, so that only what a game keeps is
// copied: a school year's folder holds tens of thousands of rows. A quoted field with doubled
// quotes is unquoted into Unquoted, whose room is used again row after row.
struct RowFields
{
    std::array<std::string_view, ColumnCount + 1> Views;
    std::array<std::string, ColumnCount + 1> Unquoted;
    std::size_t Count = 0;
};

// Splits one row starting at pos into fields; pos ends after the row's line end. False for a row
// that is not well formed (a quote not closed, text after a closing quote, no line end), with
// pos after the next line end so the rest can be read.
bool SplitRow(std::string_view bytes, std::size_t& pos, RowFields& fields)
{
    fields.Count = 0;
    const auto skipToNextRow = [&] {
        const auto end = bytes.find('\n', pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        return false;
    };
    while (true) {
        std::string_view field;
        if (pos < bytes.size() && bytes[pos] == '"') {
            ++pos;
            const std::size_t begin = pos;
            std::string& unquoted = fields.Unquoted[fields.Count];
            bool doubled = false;
            while (true) {
                const auto quote = bytes.find('"', pos);
                if (quote == std::string_view::npos) {
                    pos = bytes.size();
                    return false;
                }
                if (quote + 1 < bytes.size() && bytes[quote + 1] == '"') {
                    if (!doubled)
                        unquoted.clear();
                    doubled = true;
                    unquoted.append(bytes.substr(pos, quote + 1 - pos)); // one of the two quotes
                    pos = quote + 2;
                    continue;
                }
                if (doubled) {
                    unquoted.append(bytes.substr(pos, quote - pos));
                    field = unquoted;
                } else {
                    field = bytes.substr(begin, quote - begin);
                }
                pos = quote + 1;
                break;
            }
        } else {
            const auto end = bytes.find_first_of(";\r\n\"", pos);
            if (end == std::string_view::npos) {
                pos = bytes.size();
                return false; // the row stops without a line end: a file cut short
            }
            field = bytes.substr(pos, end - pos);
            pos = end;
        }
        fields.Views[fields.Count++] = field;
        if (fields.Count > ColumnCount)
            return skipToNextRow();
        if (bytes.substr(pos, 1) == ";") {
            ++pos;
            continue;
        }
        // CR LF as written; a bare LF as an editor may have left it.
        for (const std::string_view end : {"\r\n", "\n"})
            if (bytes.substr(pos, end.size()) == end) {
                pos += end.size();
                return true;
            }
        return skipToNextRow();
    }
}

// A text field as typed: without the apostrophe the writer put before a formula's first sign.
std::string_view Unguarded(std::string_view text)
{
    if (text.size() >= 2 && text[0] == '\'' &&
        std::string_view("=+-@\t\r").find(text[1]) != std::string_view::npos)
        text.remove_prefix(1);
    return text;
}

// Characters that change how the text around them is shown, or are not seen at all: controls
// (line breaks among them), zero-width characters, direction marks and overrides, invisible
// separators and tags.
bool IsHidingCharacter(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xAD || code == 0x34F ||
           code == 0x61C || code == 0x115F || code == 0x1160 || code == 0x17B4 || code == 0x17B5 ||
           (code >= 0x180B && code <= 0x180F) || (code >= 0x200B && code <= 0x200F) ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x206F) ||
           code == 0x3164 || (code >= 0xFE00 && code <= 0xFE0F) || code == 0xFEFF ||
           code == 0xFFA0 || (code >= 0xFFF0 && code <= 0xFFFB) ||
           (code >= 0x1D173 && code <= 0x1D17A) || (code >= 0xE0000 && code <= 0xE0FFF);
}

// The text without the characters IsHidingCharacter names; bytes that are no UTF-8 stay as they
// are (they are shown as a replacement sign, which hides nothing). The text is built a byte at a
// time and read at its end, so that taking a character out never leaves bytes around it that
// join into one a second look would take out: the result is clean.
std::string Cleaned(std::string_view text)
{
    const auto continues = [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    };
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char byte : text) {
        cleaned += byte;
        // The character the last byte may end starts at the last byte that continues none.
        std::size_t start = cleaned.size() - 1;
        while (start > 0 && cleaned.size() - start < 4 && continues(cleaned[start]))
            --start;
        const auto lead = static_cast<unsigned char>(cleaned[start]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
        if (!valid || cleaned.size() - start != length)
            continue; // no UTF-8, or not complete yet
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (std::size_t k = start + 1; k < cleaned.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(cleaned[k]) & 0x3F);
        if (IsHidingCharacter(code))
            cleaned.resize(start);
    }
    return cleaned;
}

// text cut to MaxClassTextLength characters of UTF-8, ending with "…" where it was cut.
std::string Bounded(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
            ++characters > MaxClassTextLength)
            return std::string(text.substr(0, i)) + "\u2026";
    return std::string(text);
}

// A number of the file, within +-MaxClassNumber.
bool ParseAmount(std::string_view text, double& value)
{
    return ParseNumberText(text, value) && value >= -MaxClassNumber && value <= MaxClassNumber;
}

// "16.12.2026 07:01", as the game writes the time.
bool IsTimeText(std::string_view text)
{
    constexpr std::string_view form = "00.00.0000 00:00";
    if (text.size() != form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == '0' ? text[i] < '0' || text[i] > '9' : text[i] != form[i])
            return false;
    return true;
}

// Four hexadecimal digits, or nothing.
bool IsComputerText(std::string_view text)
{
    return text.empty() ||
           (text.size() == 4 && text.find_first_not_of("0123456789abcdef") == std::string::npos);
}

bool GameFromFields(const RowFields& fields, ColumnLayout layout, ClassGame& game)
{
    if (fields.Count != layout.Count())
        return false;
    const auto& field = fields.Views;
    double ignored = 0;
    if (!ParseAmount(field[5], ignored) || !ParseAmount(field[6], ignored) ||
        !ParseAmount(field[7], ignored) || !ParseAmount(field[8], game.RateValue) ||
        !IsTimeText(field[11]) ||
        !ParseListText(field[ListColumnIndex], game.ListKind, game.ListFingerprint) ||
        (layout.Computer && !IsComputerText(field[layout.ComputerIndex()])))
        return false;
    if (layout.Computer)
        game.Computer.assign(field[layout.ComputerIndex()]);
    // The ratios are shown and saved only: where they are no number ("–" for v = 0), empty.
    game.SurplusRate.assign(ParseAmount(field[9], ignored) ? field[9] : std::string_view());
    game.Composition.assign(ParseAmount(field[10], ignored) ? field[10] : std::string_view());
    // Cleaned before the guard's apostrophe is taken off, so that what is read is written and
    // read back the same.
    game.Name = Bounded(Unguarded(Cleaned(field[0])));
    for (std::size_t i = 0; i < 4; ++i)
        game.Measures[i] = Bounded(Unguarded(Cleaned(field[1 + i])));
    game.m.assign(field[5]);
    game.c.assign(field[6]);
    game.v.assign(field[7]);
    game.Rate.assign(field[8]);
    game.Time.assign(field[11]);
    for (std::size_t i = 0; layout.Predictions && i < 4; ++i)
        if (!ParseDirectionCell(field[layout.PredictionIndex() + i], game.Predictions[i]) ||
            !ParseDirectionCell(field[layout.PredictionIndex() + 4 + i], game.Effects[i]))
            return false;
    return true;
}

// A cell of either writer: text columns and every cell that is not a plain number are guarded
// against being taken for a formula by a spreadsheet; a negative number stays a number.
std::string GuardedField(const std::string& text, std::size_t column)
{
    double ignored = 0;
    return CsvField(text, IsTextColumn(column) || !ParseNumberText(text, ignored));
}

bool IsRunId(std::string_view text)
{
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

std::string ListFingerprint(const MeasureList& list)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    const auto add = [&hash](std::string_view bytes) {
        for (const unsigned char byte : bytes) {
            hash ^= byte;
            hash *= 16777619u;
        }
    };
    for (int i = 0; i < list.Count(); ++i) {
        add(list.Line(i));
        add("\r\n");
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", unsigned(hash));
    return text;
}

std::string ListColumnText(const MeasureList& list, bool standard)
{
    return std::string(standard ? StandardListKind : OwnListKind) + ' ' + ListFingerprint(list);
}

std::string ComputerLabel(std::string_view hostName)
{
    std::uint32_t hash = 2166136261u; // FNV-1a, folded to 16 bits
    for (const unsigned char byte : hostName) {
        hash ^= byte;
        hash *= 16777619u;
    }
    // A letter first, so that no spreadsheet reads the label as a number ("4711", "1e10").
    const unsigned folded = ((hash >> 16) ^ (hash & 0xFFFF)) % (6 * 0x1000);
    char text[5];
    std::snprintf(text, sizeof text, "%c%03x", char('a' + folded / 0x1000), folded % 0x1000);
    return text;
}

std::string ClassCsv(const std::vector<ClassRecord>& records, char decimalSeparator,
                     const std::string& runId)
{
    std::string csv = std::string(ByteOrderMark) + HeaderRow();
    if (!runId.empty())
        csv += std::string(RunIdKey) + runId + "\r\n";
    for (const ClassRecord& record : records) {
        const auto cells = FinishedGameCsvCells(record.Game, decimalSeparator);
        for (std::size_t column = 0; column < cells.size(); ++column)
            csv += GuardedField(cells[column], column) + ';';
        csv += GuardedField(record.List, ListColumnIndex) + ';' +
               GuardedField(record.Computer, ListColumnIndex + 1);
        for (const std::optional<Direction> prediction : record.Game.Predictions)
            csv += ';' + DirectionCell(prediction);
        for (const Direction effect : record.Game.Effects)
            csv += ';' + DirectionCell(effect);
        csv += "\r\n";
    }
    return csv;
}

std::string ClassGamesCsv(const std::vector<ClassGame>& games)
{
    std::string csv = std::string(ByteOrderMark) + HeaderRow();
    for (const ClassGame& game : games) {
        const std::array<const std::string*, ListColumnIndex> cells = {
            &game.Name,        &game.Measures[0], &game.Measures[1], &game.Measures[2],
            &game.Measures[3], &game.m,           &game.c,           &game.v,
            &game.Rate,        &game.SurplusRate, &game.Composition, &game.Time};
        for (std::size_t column = 0; column < cells.size(); ++column)
            csv += GuardedField(*cells[column], column) + ';';
        csv += GuardedField(game.ListKind + ' ' + game.ListFingerprint, ListColumnIndex) + ';' +
               GuardedField(game.Computer, ListColumnIndex + 1);
        for (const auto& directions : {game.Predictions, game.Effects})
            for (const std::optional<Direction> direction : directions)
                csv += ';' + DirectionCell(direction);
        csv += "\r\n";
    }
    return csv;
}

ClassFileRead ParseClassCsv(std::string_view bytes, const std::string& fileName,
                            std::vector<ClassGame>& games, std::size_t maxGames)
{
    ClassFileRead read;
    // The header first: nothing is made for a file that is not a class file.
    ColumnLayout layout;
    std::string header;
    bool known = false;
    for (const ColumnLayout tried : {ColumnLayout{true, true}, ColumnLayout{true, false},
                                     ColumnLayout{false, true}, ColumnLayout{false, false}}) {
        header = std::string(ByteOrderMark) + HeaderRow(tried);
        if (bytes.substr(0, header.size()) == header) {
            layout = tried;
            known = true;
            break;
        }
    }
    if (!known)
        return read;
    read.Ours = true;
    std::size_t pos = header.size();
    // The run's id, in files written since runs are told by it.
    const std::string_view rest = bytes.substr(pos);
    if (rest.starts_with(RunIdKey)) {
        const auto end = rest.find("\r\n");
        const std::string_view id = rest.substr(RunIdKey.size(), end - RunIdKey.size());
        if (end != std::string_view::npos && IsRunId(id)) {
            read.RunId.assign(id);
            pos += end + 2;
        }
    }
    std::size_t taken = 0;
    RowFields fields;
    ClassGame game;
    while (pos < bytes.size()) {
        if (taken == maxGames) {
            read.Cut = true;
            break;
        }
        if (SplitRow(bytes, pos, fields) && GameFromFields(fields, layout, game)) {
            game.File = fileName;
            games.push_back(std::move(game));
            game = ClassGame();
            ++taken;
        } else {
            ++read.SkippedRows;
        }
    }
    return read;
}
