#include "class_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "class_folder.h"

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
// are (they are shown as a replacement sign, which hides nothing).
std::string Cleaned(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid) {
            cleaned += text[i++];
            continue;
        }
        if (!IsHidingCharacter(code))
            cleaned.append(text.substr(i, length));
        i += length;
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

bool IsClassFileName(std::string_view name)
{
    return name.size() > ClassFilePrefix.size() + ClassFileSuffix.size() &&
           name.starts_with(ClassFilePrefix) && name.ends_with(ClassFileSuffix);
}

bool IsTemporaryName(std::string_view name)
{
    return name.starts_with(ClassFilePrefix) && name.find(ClassTemporaryMark) != name.npos;
}

std::string RandomHex(int words)
{
    std::random_device random;
    std::string hex;
    for (int i = 0; i < words; ++i) {
        char word[9];
        std::snprintf(word, sizeof word, "%08x", unsigned(random()));
        hex += word;
    }
    return hex;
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

std::string NewRunId()
{
    return RandomHex(4);
}

std::string NewClassFileName()
{
    return std::string(ClassFilePrefix) + RandomHex(4) + std::string(ClassFileSuffix);
}

// ---------------------------------------------------------------------------------------------
// The class folder's file operations, through class_folder.h: never through a link, a new file
// only where nothing stands.
namespace {

[[noreturn]] void Fail(const std::string& path)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, "Cannot create file %s", path.c_str());
    throw std::runtime_error(text);
}

std::function<void(const std::string&, FolderEntry&)>& EntryFilter()
{
    static std::function<void(const std::string&, FolderEntry&)> filter;
    return filter;
}

// FNV-1a of 64 bits: tells the bytes of a file from other bytes; a file made to match it only
// passes for what it copies.
unsigned long long BytesHash(std::string_view bytes)
{
    unsigned long long hash = 14695981039346656037ull;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash | 1; // never 0, which stands for nothing written
}

enum class AtName
{
    Free,    // nothing there
    Ours,    // a regular file holding this run's id
    Foreign, // anything else
    Unknown  // could not be told: the folder is away or closed to us
};

// The run id of the class file bytes, or nothing.
std::string RunIdOf(std::string_view bytes)
{
    std::vector<ClassGame> none;
    return ParseClassCsv(bytes, {}, none, 0).RunId;
}

AtName WhatStandsAt(const OpenClassFolder& folder, const ClassFileState& state)
{
    const FolderEntry at = LookAt(folder, state.FileName);
    if (at.What == FolderEntry::Kind::Free)
        return AtName::Free;
    if (at.What == FolderEntry::Kind::Unknown)
        return AtName::Unknown;
    if (at.What != FolderEntry::Kind::File)
        return AtName::Foreign;
    // What the file holds, read through a descriptor that follows no link: the run's id is
    // what tells its file, whatever owner, inode or time the share reports.
    std::string bytes;
    if (!folder.Read(state.FileName, bytes, MaxClassFileSize))
        return LookAt(folder, state.FileName).What == FolderEntry::Kind::Unknown ? AtName::Unknown
                                                                                 : AtName::Foreign;
    return !state.RunId.empty() && RunIdOf(bytes) == state.RunId ? AtName::Ours : AtName::Foreign;
}

} // namespace

void SetFolderEntryFilter(std::function<void(const std::string& name, FolderEntry&)> filter)
{
    EntryFilter() = std::move(filter);
}

FolderEntry LookAt(const OpenClassFolder& folder, const std::string& name)
{
    FolderEntry entry = folder.Look(name);
    if (EntryFilter() && entry.What != FolderEntry::Kind::Free &&
        entry.What != FolderEntry::Kind::Unknown)
        EntryFilter()(name, entry);
    return entry;
}

ClassWrite WriteClassFile(const std::string& folder, ClassFileState& state,
                          const std::vector<ClassRecord>& records, char decimalSeparator)
{
    const std::string bytes = ClassCsv(records, decimalSeparator, state.RunId);
    const OpenClassFolder directory(folder);
    if (directory.Opened() != OpenClassFolder::State::Open)
        Fail(folder + '/' + state.FileName);

    std::string temporary;
    FolderEntry made;
    OpenClassFolder::Created created = OpenClassFolder::Created::Exists;
    for (int attempt = 0; attempt < 10 && created == OpenClassFolder::Created::Exists; ++attempt) {
        temporary = state.FileName + std::string(ClassTemporaryMark) + RandomHex(2);
        created = directory.WriteNew(temporary, bytes, made);
    }
    if (created == OpenClassFolder::Created::WriteFailed)
        throw std::runtime_error("Stream write error");
    if (created != OpenClassFolder::Created::Written)
        Fail(folder + '/' + state.FileName);

    // Checked just before the rename, which replaces the name itself and never follows a link.
    // A new name keeps the run id, so that a reader counts an old file of this run once.
    ClassFileState target = state;
    ClassWrite outcome = ClassWrite::Written;
    const auto newName = [&] {
        target.FileName = NewClassFileName();
        outcome = ClassWrite::NewName;
    };
    AtName at = WhatStandsAt(directory, target);
    for (int attempt = 0; at == AtName::Foreign && attempt < 10; ++attempt) {
        newName();
        at = WhatStandsAt(directory, target);
    }
    bool replaced =
        (at == AtName::Free || at == AtName::Ours) && directory.Replace(temporary, target.FileName);
    if (!replaced && at == AtName::Ours) {
        // A copy of the run's file that the folder keeps for another (a sticky folder).
        newName();
        replaced = WhatStandsAt(directory, target) == AtName::Free &&
                   directory.Replace(temporary, target.FileName);
    }
    if (!replaced) {
        directory.Remove(temporary);
        Fail(folder + '/' + state.FileName);
    }
    target.Written = BytesHash(bytes);
    state = target;
    return outcome;
}

bool ClassFileHolds(const std::string& folder, const ClassFileState& state)
{
    if (state.Written == 0)
        return false;
    const OpenClassFolder directory(folder);
    std::string bytes;
    return directory.Opened() == OpenClassFolder::State::Open &&
           directory.Read(state.FileName, bytes, MaxClassFileSize) &&
           BytesHash(bytes) == state.Written;
}

ClassFolderRead ReadClassFolder(const std::string& folder, ClassFolderCache* cache)
{
    ClassFolderRead read;
    ClassFolderCache fresh;
    fresh.Folder = folder;
    // What the last read kept is moved from, so that no game is held twice meanwhile.
    ClassFolderCache known;
    if (cache && cache->Folder == folder)
        known = std::move(*cache);
    if (cache)
        cache->Files.clear();
    std::vector<ClassFolderCache::File> files; // in the order of the names
    std::vector<std::string> fileNames;
    try {
        const OpenClassFolder directory(folder);
        if (directory.Opened() != OpenClassFolder::State::Open) {
            read.State = directory.Opened() == OpenClassFolder::State::Unreadable
                             ? ClassFolderRead::Folder::Unreadable
                             : ClassFolderRead::Folder::Missing;
            return read;
        }
        // The entries of any kind are bounded, as the time a listing takes; only class files
        // with games count toward the bound of files.
        std::vector<std::string> names;
        const long long deadBefore =
            (long long)(std::time(nullptr) - DeadTemporaryAge) * 1'000'000'000;
        int entries = 0;
        const bool listed = directory.List([&](std::string_view name) {
            if (++entries > MaxClassFolderEntries) {
                read.TooManyFiles = true;
                return false;
            }
            if (name.empty() || name.front() == '.')
                return true;
            if (IsTemporaryName(name)) {
                // A write that died left it: never a whole file, and removed once it is old.
                const std::string temporary(name);
                const FolderEntry info = directory.Look(temporary);
                if (info.What == FolderEntry::Kind::File && info.Modified < deadBefore &&
                    directory.Remove(temporary))
                    ++read.RemovedTemporaries;
                return true;
            }
            if (IsClassFileName(name))
                names.emplace_back(name);
            else
                ++read.SkippedFiles;
            return true;
        });
        if (!listed) {
            read.State = ClassFolderRead::Folder::Unreadable;
            return read;
        }
        std::sort(names.begin(), names.end());

        std::set<std::tuple<unsigned long long, unsigned long long, long long>> seen;
        std::map<std::string, std::size_t> ofKey; // key to the file in files that is read
        std::size_t kept = 0;                     // games of the files read
        int withGames = 0;
        std::string bytes;
        std::string bytesOf; // the name whose bytes are in bytes
        for (const std::string& name : names) {
            const FolderEntry info = LookAt(directory, name);
            if (info.What != FolderEntry::Kind::File || info.Size <= 0 ||
                std::size_t(info.Size) > MaxClassFileSize) {
                ++read.SkippedFiles;
                continue;
            }
            // A second link to a file read already.
            if (!seen.emplace(info.Device, info.Inode, info.Size).second) {
                ++read.Copies;
                continue;
            }
            ClassFolderCache::File file;
            file.Device = info.Device;
            file.Inode = info.Inode;
            file.Size = info.Size;
            file.Modified = info.Modified;
            file.Changed = info.Changed;
            const auto found = std::lower_bound(
                known.Files.begin(), known.Files.end(), name,
                [](const auto& cached, const std::string& key) { return cached.first < key; });
            if (found != known.Files.end() && found->first == name &&
                found->second.Device == file.Device && found->second.Inode == file.Inode &&
                found->second.Size == file.Size && found->second.Modified == file.Modified &&
                found->second.Changed == file.Changed) {
                file = std::move(found->second);
            } else {
                bytesOf.clear();
                if (directory.Read(name, bytes, MaxClassFileSize)) {
                    bytesOf = name;
                    std::vector<ClassGame> none;
                    const ClassFileRead head = ParseClassCsv(bytes, name, none, 0);
                    file.Ours = head.Ours;
                    file.Key = !head.Ours           ? std::string()
                               : head.RunId.empty() ? '#' + std::to_string(BytesHash(bytes))
                                                    : head.RunId;
                }
            }
            if (!file.Ours) {
                ++read.SkippedFiles;
                fresh.Files.emplace_back(name, std::move(file)); // not opened again
                continue;
            }
            // Of the files of one key, the biggest holds the most games: a copy made earlier
            // holds fewer.
            const auto same = ofKey.find(file.Key);
            if (same != ofKey.end()) {
                ClassFolderCache::File& other = files[same->second];
                ++read.Copies;
                if (file.Size <= other.Size) {
                    file.Parsed = false;
                    file.Games = {};
                    fresh.Files.emplace_back(name, std::move(file));
                    continue;
                }
                kept -= other.Games.size();
                if (!other.Games.empty())
                    --withGames;
                other.Parsed = false;
                other.Games = {};
            }
            if (withGames >= MaxClassFolderFiles) {
                read.TooManyFiles = true;
                break;
            }
            const std::size_t room = std::min(MaxClassFileGames, MaxClassGames - kept);
            if (room == 0) {
                read.TooManyGames = true;
                file.Parsed = false;
                file.Games = {};
                fresh.Files.emplace_back(name, std::move(file));
                continue;
            }
            if (!file.Parsed || (file.Read.Cut && file.Limit < room)) {
                if (bytesOf != name && !directory.Read(name, bytes, MaxClassFileSize)) {
                    ++read.SkippedFiles;
                    continue;
                }
                bytesOf = name;
                file.Games.clear();
                const std::string key = file.Key;
                file.Read = ParseClassCsv(bytes, name, file.Games, room);
                file.Parsed = file.Read.Ours;
                file.Limit = room;
                if (!file.Parsed) { // changed between the two reads
                    ++read.SkippedFiles;
                    continue;
                }
                file.Key = key;
            } else if (file.Games.size() > room) {
                file.Games.resize(room);
                file.Read.Cut = true;
                file.Limit = room;
            }
            kept += file.Games.size();
            if (!file.Games.empty())
                ++withGames;
            read.TooManyGames = read.TooManyGames || file.Read.Cut;
            if (same != ofKey.end()) {
                // The smaller one stays known, unread, so that it is not opened again.
                fresh.Files.emplace_back(fileNames[same->second], std::move(files[same->second]));
                files[same->second] = std::move(file);
                fileNames[same->second] = name;
            } else {
                ofKey.emplace(file.Key, files.size());
                files.push_back(std::move(file));
                fileNames.push_back(name);
            }
        }
        // The games in the order of the files' names; a file that replaced a smaller one of its
        // key stands in that one's place.
        std::vector<std::size_t> order(files.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return fileNames[a] < fileNames[b]; });
        read.Games.reserve(kept);
        for (const std::size_t i : order) {
            ClassFolderCache::File& file = files[i];
            ++read.FilesRead;
            read.SkippedRows += file.Read.SkippedRows;
            if (cache) {
                read.Games.insert(read.Games.end(), file.Games.begin(), file.Games.end());
                fresh.Files.emplace_back(fileNames[i], std::move(file));
            } else {
                read.Games.insert(read.Games.end(), std::make_move_iterator(file.Games.begin()),
                                  std::make_move_iterator(file.Games.end()));
            }
        }
    } catch (const std::bad_alloc&) {
        read.TooManyGames = true;
    }
    if (cache) {
        std::sort(fresh.Files.begin(), fresh.Files.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        *cache = std::move(fresh);
    }
    return read;
}
