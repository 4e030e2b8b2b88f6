// The file system through Win32 calls. Paths come in UTF-8 and go to the wide calls as UTF-16.
#include "bounded_read.h"
#include "file_system.h"
#include "win32_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace {

[[noreturn]] void Fail(const char* format, const std::string& argument)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, format, argument.c_str());
    throw std::runtime_error(text);
}

constexpr const wchar_t* TemporaryMark = L".tmp-";

// "<file>.tmp-<pid>-<n>", beside the file.
std::wstring TemporaryNameFor(const std::wstring& fileName)
{
    static std::atomic<unsigned> counter{0};
    return fileName + TemporaryMark + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++);
}

// The process number in a temporary file's name "<base>.tmp-<pid>-<n>", or 0 where the name
// is not of that form.
DWORD TemporaryOwner(std::wstring_view name, std::wstring_view base)
{
    const std::wstring_view mark = TemporaryMark;
    if (name.size() <= base.size() + mark.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), mark.size()) != mark)
        return 0;
    name.remove_prefix(base.size() + mark.size());
    const auto digits = [](std::wstring_view text) {
        return !text.empty() && text.size() <= 9 &&
               text.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    };
    const auto dash = name.find(L'-');
    if (dash == std::wstring_view::npos || !digits(name.substr(0, dash)) ||
        !digits(name.substr(dash + 1)))
        return 0;
    return DWORD(std::stoul(std::wstring(name.substr(0, dash))));
}

bool ProcessRuns(DWORD id)
{
    const Handle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
    if (!process.Valid())
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    return ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// Removes the temporary files that saves of this file left behind when their process was
// killed midway: named as ours, of a process that no longer runs here. A save under way holds
// its temporary file open without letting others delete it, so DeleteFileW fails on it, also
// for a save from another machine into a shared folder.
void RemoveStaleTemporaries(const std::wstring& fileName)
{
    const auto slash = fileName.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : fileName.substr(0, slash + 1);
    const std::wstring base = slash == std::wstring::npos ? fileName : fileName.substr(slash + 1);
    if (base.empty())
        return;
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW((fileName + TemporaryMark + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const DWORD owner = TemporaryOwner(entry.cFileName, base);
        if (owner == 0 || owner == ::GetCurrentProcessId() || ProcessRuns(owner) ||
            (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        ::DeleteFileW((folder + entry.cFileName).c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::_close(fd_);
}

WholeFile ReadWholeFile(const std::string& fileName, std::size_t maxBytes)
{
    const std::wstring name = Wide(fileName);
    // Others may go on reading, writing and replacing the file meanwhile.
    const Handle file(name.empty()
                          ? INVALID_HANDLE_VALUE
                          : ::CreateFileW(name.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size;
    if (!file.Valid() || ::GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.Get(), &size))
        return {ReadResult::CannotOpen, {}};
    if (std::uint64_t(size.QuadPart) > maxBytes)
        return {ReadResult::TooBig, {}};
    std::string bytes;
    switch (
        ReadToBound(std::size_t(size.QuadPart), maxBytes, bytes, [&](char* to, std::size_t wanted) {
            return ReadSome(file.Get(), to, wanted);
        })) {
    case BoundedRead::Read:
        return {ReadResult::Read, std::move(bytes)};
    case BoundedRead::TooBig:
        return {ReadResult::TooBig, {}};
    case BoundedRead::Failed:
        break;
    }
    return {ReadResult::ReadFailed, {}};
}

long long ReadSome(int fd, char* to, std::size_t size)
{
    return ::_read(fd, to, unsigned(std::min<std::size_t>(size, 1 << 30)));
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const unsigned chunk = unsigned(std::min<std::size_t>(size - done, 1 << 30));
        const int wrote = ::_write(fd, data + done, chunk);
        if (wrote <= 0)
            return false;
        done += std::size_t(wrote);
    }
    return true;
}

void IgnoreFileSizeSignal()
{
    // Windows has no file-size limit that ends a process.
}

void WriteFileAtomically(const std::string& fileName, const std::function<bool(int fd)>& write)
{
    const std::wstring target = Wide(fileName);
    if (target.empty())
        Fail("Cannot create file %s", fileName);
    // A target that exists must be a file we may write: a read-only file stays read-only.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        Fail("Cannot create file %s", fileName);

    std::wstring temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = TemporaryNameFor(target);
        // Not shared for deletion: while the save runs, no one removes it as stale.
        created = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (created == INVALID_HANDLE_VALUE)
        Fail("Cannot create file %s", fileName);
    // A descriptor for the writer, as on POSIX; closing it closes the handle.
    const int rawFd = ::_open_osfhandle(intptr_t(created), _O_WRONLY | _O_BINARY);
    if (rawFd < 0) {
        ::CloseHandle(created);
        ::DeleteFileW(temporary.c_str());
        Fail("Cannot create file %s", fileName);
    }
    FileDescriptor fd(rawFd);

    const bool written = write(fd.Get()) && ::FlushFileBuffers(HANDLE(::_get_osfhandle(fd.Get())));
    // Closed before it is removed: an open file cannot be deleted.
    if (::_close(fd.Release()) != 0 || !written) {
        ::DeleteFileW(temporary.c_str());
        throw std::runtime_error("Stream write error");
    }
    if (!MoveReplacing(temporary, target)) {
        ::DeleteFileW(temporary.c_str());
        Fail("Cannot create file %s", fileName);
    }
    RemoveStaleTemporaries(target);
}

void RemoveStaleSaves(const std::string& fileName)
{
    const std::wstring target = Wide(fileName);
    if (!target.empty())
        RemoveStaleTemporaries(target);
}

bool FolderWritable(const std::string& folder)
{
    // A folder's read-only flag does not stop new files, and its rights are the server's: the
    // answer is a file made there, which the system removes as its handle closes.
    const std::wstring path = Wide(folder);
    const DWORD attributes =
        path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const std::wstring probe = TemporaryNameFor(path + L"\\.profitrate-probe");
    const Handle made(::CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return made.Valid();
}
