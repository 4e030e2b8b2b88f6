/*
 * Brings about disk faults through Linux system calls and undoes them when the guarding object
 * goes. WriteProtection, SmallDisk and FileSizeLimit each remember in their constructor what their
 * destructor has to restore or unmount. FillDisk has no such counterpart: its file stays, so it
 * suits a folder on a SmallDisk.
 */
#include "disk_faults.h"

#include <csignal>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets or clears the immutable attribute, which even the superuser must respect.
bool SetImmutable(const fs::path& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Only the one bit changes; the file's other attributes are written back as they were
        // read.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

WriteProtection::WriteProtection(fs::path path) : path_(std::move(path))
{
    struct stat info;
    ::stat(path_.c_str(), &info);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so
    // Lift can restore them all. A mode of 0644 becomes 0444 meanwhile.
    mode_ = info.st_mode & 07777;
    ::chmod(path_.c_str(), mode_ & ~0222);
    if (::access(path_.c_str(), W_OK) == 0)
        immutable_ = SetImmutable(path_, true);
}

bool WriteProtection::Works() const
{
    return ::access(path_.c_str(), W_OK) != 0;
}

void WriteProtection::Lift()
{
    // The attribute has to go first, because chmod fails on an immutable file. Resetting the flag
    // lets the destructor run Lift again after an explicit call.
    if (immutable_)
        SetImmutable(path_, false);
    immutable_ = false;
    ::chmod(path_.c_str(), mode_);
}

SmallDisk::SmallDisk(const fs::path& folder, const char* size) : folder_(folder)
{
    fs::create_directory(folder_);
    const std::string options = std::string("size=") + size;
    mounted_ =
        ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount out of the tree even while files on it are still open.
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

void FillDisk(const fs::path& folder)
{
    const int fd = ::open((folder / "fuellung").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Single bytes use up a remainder too small for a whole block.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops. Keeping the hard limit lets a process without privileges raise
    // the soft one again in the destructor.
    const rlimit lowered{limit, previous_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}
