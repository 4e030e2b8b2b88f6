// The file system through POSIX calls.
#include "bounded_read.h"
#include "file_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* format, const std::string& argument)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, format, argument.c_str());
    throw std::runtime_error(text);
}

constexpr const char* TemporaryMark = ".tmp-";

// "<file>.tmp-<pid>-<n>", beside the file.
std::string TemporaryNameFor(const std::string& fileName)
{
    static std::atomic<unsigned> counter{0};
    return fileName + TemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// The process number in a temporary file's name "<base>.tmp-<pid>-<n>", or 0 where the name
// is not of that form.
pid_t TemporaryOwner(std::string_view name, std::string_view base)
{
    const std::string_view mark = TemporaryMark;
    if (name.size() <= base.size() + mark.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), mark.size()) != mark)
        return 0;
    name.remove_prefix(base.size() + mark.size());
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 9 &&
               text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || !digits(name.substr(0, dash)) ||
        !digits(name.substr(dash + 1)))
        return 0;
    return pid_t(std::stol(std::string(name.substr(0, dash))));
}

// Removes the temporary files that saves of this file left behind when their process was
// killed midway. Only files named as ours are touched, and only where no save can still be
// under way: the process in the name no longer runs here, and no process holds the lock that a
// save keeps on its temporary file until it is in place (which also covers a save from another
// machine into a shared folder, whose process numbers mean nothing here). A shared lock is
// enough to tell, and unlike an exclusive one it needs no write access where locks are
// emulated by byte-range locks, as on NFS.
void RemoveStaleTemporaries(const std::string& fileName)
{
    const auto slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (base.empty())
        return;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const pid_t owner = TemporaryOwner(entry->d_name, base);
        if (owner <= 0 || owner == ::getpid())
            continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue; // alive, or not ours to tell
        FileDescriptor file(::openat(::dirfd(directory), entry->d_name,
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat info;
        if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ::flock(file.Get(), LOCK_SH | LOCK_NB) != 0)
            continue; // a link or something else of that name, or a save under way elsewhere
        ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

// The file a save of fileName replaces. Where fileName is a symbolic link (or a chain of them),
// that is the file the last link names, so the link stays and the file it shares gets the new
// content; the file need not exist yet. Empty for a loop or a chain too long to follow.
std::string SaveTarget(const std::string& fileName)
{
    namespace fs = std::filesystem;
    fs::path path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path.string();
        const fs::path target = fs::read_symlink(path, error);
        if (error || target.empty())
            return {};
        // A relative link is relative to the folder that holds it.
        path = path.parent_path() / target;
    }
    return {};
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

WholeFile ReadWholeFile(const std::string& fileName, std::size_t maxBytes)
{
    // Opened without waiting, so a named pipe cannot block; only a regular file is read.
    const FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {ReadResult::CannotOpen, {}};
    if (std::uintmax_t(info.st_size) > maxBytes)
        return {ReadResult::TooBig, {}};
    std::string bytes;
    switch (ReadToBound(std::size_t(info.st_size), maxBytes, bytes,
                        [&](char* to, std::size_t size) { return ReadSome(fd.Get(), to, size); })) {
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
    for (;;) {
        const ssize_t got = ::read(fd, to, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += std::size_t(wrote);
    }
    return true;
}

void IgnoreFileSizeSignal()
{
    struct sigaction current = {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

void WriteFileAtomically(const std::string& fileName, const std::function<bool(int fd)>& write)
{
    // Beyond a file-size limit the write fails and the old file stays, as on a full disk.
    IgnoreFileSizeSignal();
    // Through a symbolic link the save goes to the file the link points to, beside it.
    const std::string target = SaveTarget(fileName);
    if (target.empty())
        Fail("Cannot create file %s", fileName);

    // A target that exists must be a file we may write: a read-only file stays read-only.
    mode_t mode = 0666;
    gid_t group = gid_t(-1);
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) || ::access(target.c_str(), W_OK) != 0)
            Fail("Cannot create file %s", fileName);
        mode = info.st_mode & 07777;
        group = info.st_gid;
    }

    std::string temporary;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temporary = TemporaryNameFor(target);
        rawFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (rawFd < 0 && errno != EEXIST)
            break;
    }
    if (rawFd < 0)
        Fail("Cannot create file %s", fileName);
    FileDescriptor fd(rawFd);
    // Locked until the file is in place, through a second descriptor that outlives the close
    // below: a save under way is never taken for the remains of a killed one.
    ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    const FileDescriptor lock(::dup(fd.Get()));
    if (group != gid_t(-1) && ::fchown(fd.Get(), uid_t(-1), group) != 0) {
        // Not a member of the file's group: the new file keeps ours, all the system allows.
        // Where it works, a file shared by a group stays writable for the group.
    }
    if (mode != 0666)
        ::fchmod(fd.Get(), mode);

    if (!write(fd.Get()) || ::fsync(fd.Get()) != 0 || ::close(fd.Release()) != 0) {
        ::unlink(temporary.c_str());
        throw std::runtime_error("Stream write error");
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        Fail("Cannot create file %s", fileName);
    }
    RemoveStaleTemporaries(target);
}

void RemoveStaleSaves(const std::string& fileName)
{
    const std::string target = SaveTarget(fileName);
    if (!target.empty())
        RemoveStaleTemporaries(target);
}

bool FolderWritable(const std::string& folder)
{
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}
