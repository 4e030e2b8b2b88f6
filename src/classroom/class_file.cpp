#include "class_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "measures/file_system.h"

namespace {

constexpr std::size_t ColumnCount = FinishedGameColumns.size() + 1;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string HeaderRow()
{
    std::string row;
    for (const char* column : FinishedGameColumns)
        row += std::string(column) + ';';
    return row + ListColumn + "\r\n";
}

// The column holds a text of the player or the list, which the writer guards against formulas.
bool IsTextColumn(std::size_t column)
{
    return column <= 4;
}

// Letters, digits, "-" and "_" of text, at most 32 of them; "unbekannt" where none is left.
std::string NamePart(std::string_view text)
{
    std::string part;
    for (const char character : text)
        if (part.size() < 32 &&
            ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
             (character >= '0' && character <= '9') || character == '-' || character == '_'))
            part += character;
    return part.empty() ? "unbekannt" : part;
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

bool GameFromFields(const RowFields& fields, ClassGame& game)
{
    if (fields.Count != ColumnCount)
        return false;
    const auto& field = fields.Views;
    game.Name.assign(Unguarded(field[0]));
    for (std::size_t i = 0; i < 4; ++i)
        game.Measures[i].assign(Unguarded(field[1 + i]));
    double ignored = 0;
    game.m.assign(field[5]);
    game.c.assign(field[6]);
    game.v.assign(field[7]);
    game.Rate.assign(field[8]);
    game.Time.assign(field[11]);
    return ParseNumberText(game.m, ignored) && ParseNumberText(game.c, ignored) &&
           ParseNumberText(game.v, ignored) && ParseNumberText(game.Rate, game.RateValue) &&
           ParseListText(field[12], game.ListKind, game.ListFingerprint);
}

// The file's bytes, or false where it cannot be opened, is no regular file or is too big.
bool ReadBounded(int folderFd, const char* name, std::string& bytes)
{
    FileDescriptor file(
        ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info;
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        std::size_t(info.st_size) > MaxClassFileSize)
        return false;
    // Read to the bound only, whatever the size said: the file may grow meanwhile.
    bytes.resize(std::size_t(info.st_size) + 1);
    std::size_t done = 0;
    while (true) {
        if (done == bytes.size()) {
            if (bytes.size() > MaxClassFileSize)
                break;
            bytes.resize(std::min(2 * bytes.size(), MaxClassFileSize + 1));
        }
        const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    bytes.resize(done);
    return done <= MaxClassFileSize;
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

std::string ClassCsv(const std::vector<ClassRecord>& records, char decimalSeparator)
{
    std::string csv = std::string(ByteOrderMark) + HeaderRow();
    for (const ClassRecord& record : records) {
        const auto cells = FinishedGameCells(record.Game, decimalSeparator);
        for (std::size_t column = 0; column < cells.size(); ++column)
            csv += CsvField(cells[column], IsTextColumn(column)) + ';';
        csv += CsvField(record.List, false) + "\r\n";
    }
    return csv;
}

std::string ClassGamesCsv(const std::vector<ClassGame>& games)
{
    std::string csv = std::string(ByteOrderMark) + HeaderRow();
    for (const ClassGame& game : games) {
        const std::array<const std::string*, ColumnCount - 1> cells = {
            &game.Name,        &game.Measures[0], &game.Measures[1], &game.Measures[2],
            &game.Measures[3], &game.m,           &game.c,           &game.v,
            &game.Rate,        nullptr,           nullptr,           &game.Time};
        for (std::size_t column = 0; column < cells.size(); ++column)
            // The two ratios are not kept when a file is read; their cells stay empty.
            csv += (cells[column] ? CsvField(*cells[column], IsTextColumn(column)) : "") + ';';
        csv += CsvField(game.ListKind + ' ' + game.ListFingerprint, false) + "\r\n";
    }
    return csv;
}

ClassFileRead ParseClassCsv(std::string_view bytes, const std::string& fileName,
                            std::vector<ClassGame>& games)
{
    ClassFileRead read;
    const std::string header = std::string(ByteOrderMark) + HeaderRow();
    if (bytes.substr(0, header.size()) != header)
        return read;
    read.Ours = true;
    std::size_t pos = header.size();
    RowFields fields;
    while (pos < bytes.size()) {
        // Read in place at the end, and taken back where the row is malformed.
        ClassGame& game = games.emplace_back();
        if (SplitRow(bytes, pos, fields) && GameFromFields(fields, game)) {
            game.File = fileName;
        } else {
            games.pop_back();
            ++read.SkippedRows;
        }
    }
    return read;
}

std::string ClassFileName(std::string_view computer, std::string_view user,
                          std::time_t startSeconds, int milliseconds, long process, unsigned random)
{
    std::tm parts{};
    ::localtime_r(&startSeconds, &parts);
    char start[96];
    std::snprintf(start, sizeof start, "%04d%02d%02d-%02d%02d%02d-%03d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  milliseconds);
    char tail[32];
    std::snprintf(tail, sizeof tail, "-%ld-%08x", process, random);
    return std::string(ClassFilePrefix) + NamePart(computer) + '-' + NamePart(user) + '-' + start +
           tail + std::string(ClassFileSuffix);
}

std::string ThisRunsClassFileName()
{
    char computer[256] = {};
    if (::gethostname(computer, sizeof computer - 1) != 0)
        computer[0] = '\0';
    std::string user;
    if (const passwd* entry = ::getpwuid(::getuid()))
        user = entry->pw_name;
    else
        user = std::to_string(::getuid());
    const auto now = std::chrono::system_clock::now();
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::random_device random;
    return ClassFileName(computer, user, std::time_t(milliseconds / 1000), int(milliseconds % 1000),
                         long(::getpid()), unsigned(random()));
}

void WriteClassFile(const std::string& folder, const std::string& fileName,
                    const std::vector<ClassRecord>& records, char decimalSeparator)
{
    WriteFileAtomically(folder + '/' + fileName, ClassCsv(records, decimalSeparator));
}

ClassFolderRead ReadClassFolder(const std::string& folder)
{
    ClassFolderRead read;
    struct stat info;
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        read.State = ClassFolderRead::Folder::Missing;
        return read;
    }
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) {
        read.State = ClassFolderRead::Folder::Unreadable;
        return read;
    }
    std::vector<std::string> names;
    int entries = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.')
            continue;
        if (++entries > MaxClassFolderFiles) {
            read.TooManyFiles = true;
            break;
        }
        // A save under way, or one killed midway: never a whole file.
        if (name.find(".tmp-") != std::string_view::npos)
            continue;
        names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    // Every file's bytes first, then the games with room made for all of them at once: a game is
    // large to move, and a school year holds tens of thousands of them. The bytes are a fraction
    // of the games read from them.
    std::vector<std::pair<const std::string*, std::string>> files;
    std::size_t rows = 0;
    for (const std::string& name : names) {
        const bool className = name.size() > ClassFilePrefix.size() + ClassFileSuffix.size() &&
                               name.starts_with(ClassFilePrefix) && name.ends_with(ClassFileSuffix);
        std::string bytes;
        if (!className || !ReadBounded(::dirfd(directory), name.c_str(), bytes)) {
            ++read.SkippedFiles;
            continue;
        }
        rows += std::size_t(std::count(bytes.begin(), bytes.end(), '\n'));
        files.emplace_back(&name, std::move(bytes));
    }
    read.Games.reserve(rows);
    for (auto& [name, bytes] : files) {
        const ClassFileRead file = ParseClassCsv(bytes, *name, read.Games);
        std::string().swap(bytes);
        if (!file.Ours) {
            ++read.SkippedFiles;
            continue;
        }
        ++read.FilesRead;
        read.SkippedRows += file.SkippedRows;
    }
    ::closedir(directory);
    return read;
}
