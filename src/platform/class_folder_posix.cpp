// The class folder through POSIX calls: every file is reached relative to the folder's
// descriptor without following a link, created only where nothing stands, checked with fstat.
#include "bounded_read.h"
#include "class_folder.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_system.h"

namespace {

long long Nanoseconds(const timespec& time)
{
    // Widened before multiplying, so a narrow time_t cannot overflow: 1 s and 500 ns give
    // 1000000500.
    return (long long)time.tv_sec * 1'000'000'000 + time.tv_nsec;
}

FolderEntry EntryOf(const struct stat& info)
{
    FolderEntry entry;
    entry.What = S_ISREG(info.st_mode) ? FolderEntry::Kind::File : FolderEntry::Kind::Other;
    // The effective user is the one that files created by this process belong to.
    entry.OwnedByUser = info.st_uid == ::geteuid();
    entry.Owner = info.st_uid;
    entry.Device = info.st_dev;
    entry.Inode = info.st_ino;
    entry.Links = info.st_nlink;
    entry.Size = info.st_size;
    entry.Modified = Nanoseconds(info.st_mtim);
    entry.Changed = Nanoseconds(info.st_ctim);
    return entry;
}

} // namespace

OpenClassFolder::OpenClassFolder(const std::string& path) : path_(path)
{
    const int fd =
        path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is looked at only after a real open, since for an empty path it would be left from
        // some earlier call.
        const bool there = !path.empty() && (errno == EACCES || errno == EPERM);
        state_ = there ? State::Unreadable : State::Missing;
        return;
    }
    native_ = fd;
    state_ = State::Open;
}

OpenClassFolder::~OpenClassFolder()
{
    // Tests for 0 and up because 0 is a valid descriptor; -1 means the folder was never opened.
    if (native_ >= 0)
        ::close(int(native_));
}

bool OpenClassFolder::List(const std::function<bool(std::string_view name)>& take) const
{
    // A descriptor of its own: the listing moves its position, and closedir closes it.
    const int fd = state_ == State::Open ? ::dup(int(native_)) : -1;
    DIR* directory = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!directory) {
        // Only a successful fdopendir takes over the descriptor, so after a failure it is closed
        // here.
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // The copy made by dup shares its position with the folder's descriptor, so without rewinding
    // a second listing would start where the last one stopped.
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(directory, ::closedir);
    ::rewinddir(directory);
    while (const dirent* entry = ::readdir(directory))
        if (!take(entry->d_name))
            break;
    return true;
}

FolderEntry OpenClassFolder::Look(const std::string& name) const
{
    struct stat info;
    // On a folder that was not opened, a relative name fails with EBADF, which gives Unknown and
    // not Free.
    if (::fstatat(int(native_), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        FolderEntry entry;
        entry.What = errno == ENOENT ? FolderEntry::Kind::Free : FolderEntry::Kind::Unknown;
        return entry;
    }
    return EntryOf(info);
}

bool OpenClassFolder::Read(const std::string& name, std::string& bytes, std::size_t maxBytes) const
{
    // O_NOFOLLOW makes the open fail where the name is a link, and O_NONBLOCK keeps a pipe from
    // holding it up until the type is checked.
    FileDescriptor file(::openat(int(native_), name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info;
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        std::size_t(info.st_size) > maxBytes)
        return false;
    // The size was checked above, but the file may have grown since, so the bound is kept while
    // reading too. For 100 bytes the buffer starts with 101, which leaves room for the read that
    // returns 0 at the end.
    return ReadToBound(std::size_t(info.st_size), maxBytes, bytes, [&](char* to, std::size_t size) {
               return ReadSome(file.Get(), to, size);
           }) == BoundedRead::Read;
}

OpenClassFolder::Created OpenClassFolder::WriteNew(const std::string& name,
                                                   const std::string& bytes,
                                                   FolderEntry& made) const
{
    // O_EXCL makes the check for an existing name and the creation one step, so nobody can put a
    // file there in between.
    FileDescriptor file(::openat(int(native_), name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                 0644));
    if (file.Get() < 0)
        return errno == EEXIST ? Created::Exists : Created::CannotCreate;
    struct stat info;
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Remove(name);
        return Created::CannotCreate;
    }
    // Readable by the teacher and the class whatever the umask, writable by this user only.
    ::fchmod(file.Get(), 0644);
    // The order matters: fstat comes after the mode change, the writing and the flush, so size and
    // times are those of the finished file, and before the close, which ends the descriptor. A
    // failing close counts as a failed write.
    if (!WriteAll(file.Get(), bytes.data(), bytes.size()) || ::fsync(file.Get()) != 0 ||
        ::fstat(file.Get(), &info) != 0 || ::close(file.Release()) != 0) {
        Remove(name);
        return Created::WriteFailed;
    }
    // Set on success only; after a failure the caller's entry is unchanged.
    made = EntryOf(info);
    return Created::Written;
}

bool OpenClassFolder::Replace(const std::string& from, const std::string& to) const
{
    // Both names are relative to the same opened folder, so the rename stays in it even if the
    // folder's path now leads elsewhere.
    return ::renameat(int(native_), from.c_str(), int(native_), to.c_str()) == 0;
}

bool OpenClassFolder::Remove(const std::string& name) const
{
    // Without AT_REMOVEDIR a folder is not removed, and of a link only the link itself goes.
    return ::unlinkat(int(native_), name.c_str(), 0) == 0;
}
