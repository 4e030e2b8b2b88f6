#include "class_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "platform/class_folder.h"

// The class folder's file operations, through class_folder.h: never through a link, a new file
// only where nothing stands.
namespace {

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

[[noreturn]] void Fail(const std::string& path)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, "Cannot create file %s", path.c_str());
    throw std::runtime_error(text);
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

std::string NewRunId()
{
    return RandomHex(4);
}

std::string NewClassFileName()
{
    return std::string(ClassFilePrefix) + RandomHex(4) + std::string(ClassFileSuffix);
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
            // A second link to a file read already. Only a file of several names can be one: a
            // number given again to another file, by a share or after a file was replaced
            // meanwhile, must not hide that file's games.
            if (info.Links > 1 && !seen.emplace(info.Device, info.Inode, info.Size).second) {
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
