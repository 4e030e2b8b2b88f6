// The class folder through Win32 calls: every file is opened with FILE_FLAG_OPEN_REPARSE_POINT,
// so a link or junction planted in the folder is seen as itself and never followed, and
// created with CREATE_NEW only where nothing stands. Names are UTF-8, UTF-16 for the system.
#include "class_folder.h"

#include <algorithm>

#include <windows.h>

#include "bounded_read.h"
#include "win32_file.h"

namespace {

// Nanoseconds since 1970 of a time in 100 ns since 1601.
long long Nanoseconds(long long ticks)
{
    return (ticks - 116'444'736'000'000'000LL) * 100;
}

long long Ticks(const FILETIME& time)
{
    return (long long)time.dwHighDateTime << 32 | time.dwLowDateTime;
}

// Opens the name itself, a link too, for its attributes or its content. Others may go on
// reading, writing, renaming and deleting it.
HANDLE OpenEntry(const std::wstring& path, DWORD access)
{
    return ::CreateFileW(
        path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FolderEntry EntryOf(HANDLE file)
{
    FolderEntry entry;
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    if (!::GetFileInformationByHandle(file, &info))
        return entry;
    const bool plain =
        !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        ::GetFileType(file) == FILE_TYPE_DISK;
    entry.What = plain ? FolderEntry::Kind::File : FolderEntry::Kind::Other;
    // A file this run made is told by its volume and index; Windows has no owner to compare
    // as cheaply, and none is needed for that.
    entry.OwnedByUser = true;
    entry.Device = info.dwVolumeSerialNumber;
    entry.Inode = (unsigned long long)info.nFileIndexHigh << 32 | info.nFileIndexLow;
    entry.Links = info.nNumberOfLinks;
    entry.Size = (long long)info.nFileSizeHigh << 32 | info.nFileSizeLow;
    entry.Modified = Nanoseconds(Ticks(info.ftLastWriteTime));
    entry.Changed = ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)
                        ? Nanoseconds(basic.ChangeTime.QuadPart)
                        : entry.Modified;
    return entry;
}

} // namespace

OpenClassFolder::OpenClassFolder(const std::string& path) : path_(path)
{
    const std::wstring wide = Wide(path);
    const HANDLE folder =
        wide.empty() ? INVALID_HANDLE_VALUE
                     : ::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        state_ = !wide.empty() && ::GetLastError() == ERROR_ACCESS_DENIED ? State::Unreadable
                                                                          : State::Missing;
        return;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(folder, &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(folder);
        return;
    }
    // Held open, so the folder cannot be removed while it is used.
    native_ = std::intptr_t(folder);
    state_ = State::Open;
}

OpenClassFolder::~OpenClassFolder()
{
    if (state_ == State::Open)
        ::CloseHandle(HANDLE(native_));
}

bool OpenClassFolder::List(const std::function<bool(std::string_view name)>& take) const
{
    if (state_ != State::Open)
        return false;
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileExW(Wide(path_ + "\\*").c_str(), FindExInfoBasic, &entry,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND; // an empty folder
    do {
        if (!take(Utf8(entry.cFileName)))
            break;
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return true;
}

FolderEntry OpenClassFolder::Look(const std::string& name) const
{
    const Handle file(OpenEntry(Wide(path_ + '\\' + name), FILE_READ_ATTRIBUTES));
    if (!file.Valid()) {
        FolderEntry entry;
        entry.What = ::GetLastError() == ERROR_FILE_NOT_FOUND ? FolderEntry::Kind::Free
                                                              : FolderEntry::Kind::Unknown;
        return entry;
    }
    return EntryOf(file.Get());
}

bool OpenClassFolder::Read(const std::string& name, std::string& bytes, std::size_t maxBytes) const
{
    const Handle file(OpenEntry(Wide(path_ + '\\' + name), GENERIC_READ));
    if (!file.Valid())
        return false;
    const FolderEntry entry = EntryOf(file.Get());
    if (entry.What != FolderEntry::Kind::File || std::size_t(entry.Size) > maxBytes)
        return false;
    return ReadToBound(std::size_t(entry.Size), maxBytes, bytes, [&](char* to, std::size_t size) {
               return ReadSome(file.Get(), to, size);
           }) == BoundedRead::Read;
}

OpenClassFolder::Created OpenClassFolder::WriteNew(const std::string& name,
                                                   const std::string& bytes,
                                                   FolderEntry& made) const
{
    // CREATE_NEW with FILE_FLAG_OPEN_REPARSE_POINT: a link at the name, even one that points
    // nowhere, counts as existing and is not followed to create the file it names.
    const std::wstring path = Wide(path_ + '\\' + name);
    FolderEntry written;
    {
        const Handle file(::CreateFileW(
            path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
            CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file.Valid())
            return ::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS
                       ? Created::Exists
                       : Created::CannotCreate;
        std::size_t done = 0;
        DWORD wrote = 1;
        while (wrote > 0 && done < bytes.size()) {
            const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1 << 30));
            if (!::WriteFile(file.Get(), bytes.data() + done, chunk, &wrote, nullptr))
                wrote = 0;
            done += wrote;
        }
        if (done == bytes.size() && ::FlushFileBuffers(file.Get()))
            written = EntryOf(file.Get());
    }
    // Its times are taken once it is closed, which may set them again; the same file still.
    const FolderEntry closed = Look(name);
    if (written.What != FolderEntry::Kind::File || closed.What != FolderEntry::Kind::File ||
        closed.Device != written.Device || closed.Inode != written.Inode) {
        Remove(name);
        return Created::WriteFailed;
    }
    made = closed;
    return Created::Written;
}

bool OpenClassFolder::Replace(const std::string& from, const std::string& to) const
{
    // Replaces the name to itself, a link too.
    return MoveReplacing(Wide(path_ + '\\' + from), Wide(path_ + '\\' + to));
}

bool OpenClassFolder::Remove(const std::string& name) const
{
    return ::DeleteFileW(Wide(path_ + '\\' + name).c_str());
}
