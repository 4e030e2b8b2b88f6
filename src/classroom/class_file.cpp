#include "class_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The games' columns, the list and the computer; files of before have no computer column.
constexpr std::size_t ColumnCount = FinishedGameColumns.size() + 2;
constexpr std::size_t ListColumnIndex = ColumnCount - 2;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string HeaderRow(bool withComputer = true)
{
    std::string row;
    for (const char* column : FinishedGameColumns)
        row += std::string(column) + ';';
    row += ListColumn;
    if (withComputer)
        row += std::string(";") + ComputerColumn;
    return row + "\r\n";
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

bool GameFromFields(const RowFields& fields, std::size_t columns, ClassGame& game)
{
    if (fields.Count != columns)
        return false;
    const auto& field = fields.Views;
    double ignored = 0;
    if (!ParseAmount(field[5], ignored) || !ParseAmount(field[6], ignored) ||
        !ParseAmount(field[7], ignored) || !ParseAmount(field[8], game.RateValue) ||
        !IsTimeText(field[11]) ||
        !ParseListText(field[ListColumnIndex], game.ListKind, game.ListFingerprint) ||
        (columns == ColumnCount && !IsComputerText(field[ColumnCount - 1])))
        return false;
    if (columns == ColumnCount)
        game.Computer.assign(field[ColumnCount - 1]);
    // The ratios are shown and saved only: where they are no number ("–" for v = 0), empty.
    game.SurplusRate.assign(ParseAmount(field[9], ignored) ? field[9] : std::string_view());
    game.Composition.assign(ParseAmount(field[10], ignored) ? field[10] : std::string_view());
    game.Name = Bounded(Unguarded(field[0]));
    for (std::size_t i = 0; i < 4; ++i)
        game.Measures[i] = Bounded(Unguarded(field[1 + i]));
    game.m.assign(field[5]);
    game.c.assign(field[6]);
    game.v.assign(field[7]);
    game.Rate.assign(field[8]);
    game.Time.assign(field[11]);
    return true;
}

// A cell of either writer: text columns and every cell that is not a plain number are guarded
// against being taken for a formula by a spreadsheet; a negative number stays a number.
std::string GuardedField(const std::string& text, std::size_t column)
{
    double ignored = 0;
    return CsvField(text, IsTextColumn(column) || !ParseNumberText(text, ignored));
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
    char text[5];
    std::snprintf(text, sizeof text, "%04x", unsigned((hash >> 16) ^ (hash & 0xFFFF)));
    return text;
}

std::string ClassCsv(const std::vector<ClassRecord>& records, char decimalSeparator)
{
    std::string csv = std::string(ByteOrderMark) + HeaderRow();
    for (const ClassRecord& record : records) {
        const auto cells = FinishedGameCells(record.Game, decimalSeparator);
        for (std::size_t column = 0; column < cells.size(); ++column)
            csv += GuardedField(cells[column], column) + ';';
        csv += GuardedField(record.List, ListColumnIndex) + ';' +
               GuardedField(record.Computer, ColumnCount - 1) + "\r\n";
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
               GuardedField(game.Computer, ColumnCount - 1) + "\r\n";
    }
    return csv;
}

ClassFileRead ParseClassCsv(std::string_view bytes, const std::string& fileName,
                            std::vector<ClassGame>& games, std::size_t maxGames)
{
    ClassFileRead read;
    // The header first: nothing is made for a file that is not a class file.
    std::size_t columns = ColumnCount;
    std::string header = std::string(ByteOrderMark) + HeaderRow();
    if (bytes.substr(0, header.size()) != header) {
        columns = ColumnCount - 1;
        header = std::string(ByteOrderMark) + HeaderRow(false);
        if (bytes.substr(0, header.size()) != header)
            return read;
    }
    read.Ours = true;
    std::size_t pos = header.size();
    std::size_t taken = 0;
    RowFields fields;
    ClassGame game;
    while (pos < bytes.size()) {
        if (taken == maxGames) {
            read.Cut = true;
            break;
        }
        if (SplitRow(bytes, pos, fields) && GameFromFields(fields, columns, game)) {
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

std::string NewClassFileName()
{
    return std::string(ClassFilePrefix) + RandomHex(4) + std::string(ClassFileSuffix);
}

// ---------------------------------------------------------------------------------------------
// The class folder's file operations (POSIX). The folder is shared with others who may plant
// links or files in it: every file is opened relative to the folder's descriptor without
// following a link, created only where nothing stands, and checked with fstat.
namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += std::size_t(wrote);
    }
    return true;
}

[[noreturn]] void Fail(const std::string& path)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, "Cannot create file %s", path.c_str());
    throw std::runtime_error(text);
}

long long Nanoseconds(const timespec& time)
{
    return (long long)time.tv_sec * 1'000'000'000 + time.tv_nsec;
}

enum class AtName
{
    Free,    // nothing there
    Ours,    // the regular file this run put there last, owned by the user
    Foreign, // anything else
    Unknown  // could not be told: the folder is away or closed to us
};

AtName WhatStandsAt(int folder, const ClassFileState& state)
{
    struct stat info;
    if (::fstatat(folder, state.FileName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? AtName::Free : AtName::Unknown;
    const bool ours = state.Inode != 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                      info.st_dev == dev_t(state.Device) && info.st_ino == ino_t(state.Inode) &&
                      info.st_size == state.Size && Nanoseconds(info.st_mtim) == state.Modified;
    return ours ? AtName::Ours : AtName::Foreign;
}

// The file's bytes, or false where it cannot be opened, is no regular file or is too big.
bool ReadBounded(int folderFd, const char* name, std::string& bytes)
{
    Descriptor file(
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

ClassWrite WriteClassFile(const std::string& folder, ClassFileState& state,
                          const std::vector<ClassRecord>& records, char decimalSeparator)
{
    const std::string bytes = ClassCsv(records, decimalSeparator);
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() < 0)
        Fail(folder + '/' + state.FileName);

    std::string temporary;
    int rawFd = -1;
    for (int attempt = 0; attempt < 10 && rawFd < 0; ++attempt) {
        temporary = state.FileName + std::string(ClassTemporaryMark) + RandomHex(2);
        rawFd = ::openat(directory.Get(), temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (rawFd < 0 && errno != EEXIST)
            break;
    }
    if (rawFd < 0)
        Fail(folder + '/' + state.FileName);
    Descriptor file(rawFd);
    const auto removeTemporary = [&] {
        ::unlinkat(directory.Get(), temporary.c_str(), 0);
    };
    struct stat made;
    if (::fstat(file.Get(), &made) != 0 || !S_ISREG(made.st_mode)) {
        removeTemporary();
        Fail(folder + '/' + state.FileName);
    }
    // Readable by the teacher and the class whatever the umask, writable by this user only.
    ::fchmod(file.Get(), 0644);
    if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 ||
        ::fstat(file.Get(), &made) != 0 || ::close(file.Release()) != 0) {
        removeTemporary();
        throw std::runtime_error("Stream write error");
    }

    // Checked just before the rename, which replaces the name itself and never follows a link.
    ClassFileState target = state;
    ClassWrite outcome = ClassWrite::Written;
    AtName at = WhatStandsAt(directory.Get(), target);
    for (int attempt = 0; at == AtName::Foreign && attempt < 10; ++attempt) {
        target = ClassFileState();
        outcome = ClassWrite::NewName;
        at = WhatStandsAt(directory.Get(), target);
    }
    if ((at != AtName::Free && at != AtName::Ours) ||
        ::renameat(directory.Get(), temporary.c_str(), directory.Get(), target.FileName.c_str()) !=
            0) {
        removeTemporary();
        Fail(folder + '/' + state.FileName);
    }
    target.Device = made.st_dev;
    target.Inode = made.st_ino;
    target.Size = made.st_size;
    target.Modified = Nanoseconds(made.st_mtim);
    state = target;
    return outcome;
}

ClassFolderRead ReadClassFolder(const std::string& folder, ClassFolderCache* cache)
{
    ClassFolderRead read;
    ClassFolderCache fresh;
    fresh.Folder = folder;
    try {
        const int fd = folder.empty()
                           ? -1
                           : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            const bool there = !folder.empty() && (errno == EACCES || errno == EPERM);
            read.State =
                there ? ClassFolderRead::Folder::Unreadable : ClassFolderRead::Folder::Missing;
            return read;
        }
        DIR* directory = ::fdopendir(fd);
        if (!directory) {
            ::close(fd);
            read.State = ClassFolderRead::Folder::Unreadable;
            return read;
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> closer(directory, ::closedir);
        const int folderFd = ::dirfd(directory);
        // Only class files count toward the bound; the entries of any kind are bounded apart,
        // as the time a listing takes.
        std::vector<std::string> names;
        const std::time_t deadBefore = std::time(nullptr) - DeadTemporaryAge;
        int entries = 0;
        errno = 0;
        while (const dirent* entry = ::readdir(directory)) {
            if (++entries > MaxClassFolderEntries) {
                read.TooManyFiles = true;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name.empty() || name.front() == '.')
                continue;
            if (IsTemporaryName(name)) {
                // A write that died left it: never a whole file, and removed once it is old.
                struct stat info;
                if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(info.st_mode) && info.st_mtime < deadBefore &&
                    ::unlinkat(folderFd, entry->d_name, 0) == 0)
                    ++read.RemovedTemporaries;
                continue;
            }
            if (!IsClassFileName(name)) {
                ++read.SkippedFiles;
                continue;
            }
            names.emplace_back(name);
        }
        std::sort(names.begin(), names.end());
        if (names.size() > std::size_t(MaxClassFolderFiles)) {
            read.TooManyFiles = true;
            names.resize(std::size_t(MaxClassFolderFiles));
        }
        std::string bytes;
        for (const std::string& name : names) {
            struct stat info;
            if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(info.st_mode) || std::size_t(info.st_size) > MaxClassFileSize) {
                ++read.SkippedFiles;
                continue;
            }
            ClassFolderCache::File file;
            file.Device = info.st_dev;
            file.Inode = info.st_ino;
            file.Size = info.st_size;
            file.Modified = Nanoseconds(info.st_mtim);
            file.Changed = Nanoseconds(info.st_ctim);
            const ClassFolderCache::File* known = nullptr;
            if (cache && cache->Folder == folder) {
                const auto found = std::lower_bound(
                    cache->Files.begin(), cache->Files.end(), name,
                    [](const auto& cached, const std::string& key) { return cached.first < key; });
                if (found != cache->Files.end() && found->first == name &&
                    found->second.Device == file.Device && found->second.Inode == file.Inode &&
                    found->second.Size == file.Size && found->second.Modified == file.Modified &&
                    found->second.Changed == file.Changed)
                    known = &found->second;
            }
            if (known) {
                file.Ours = known->Ours;
                file.Read = known->Read;
                file.Games = known->Games;
            } else if (ReadBounded(folderFd, name.c_str(), bytes)) {
                file.Read = ParseClassCsv(bytes, name, file.Games);
                file.Ours = file.Read.Ours;
            }
            if (!file.Ours) {
                ++read.SkippedFiles;
                continue;
            }
            ++read.FilesRead;
            read.SkippedRows += file.Read.SkippedRows;
            read.TooManyGames = read.TooManyGames || file.Read.Cut;
            const std::size_t room = MaxClassGames - read.Games.size();
            if (file.Games.size() > room)
                read.TooManyGames = true;
            read.Games.insert(read.Games.end(), file.Games.begin(),
                              file.Games.begin() +
                                  std::ptrdiff_t(std::min(room, file.Games.size())));
            if (cache)
                fresh.Files.emplace_back(name, std::move(file));
        }
    } catch (const std::bad_alloc&) {
        read.TooManyGames = true;
    }
    if (cache)
        *cache = std::move(fresh);
    return read;
}
