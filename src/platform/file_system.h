// What the program needs of the file system: reading a small file whole, replacing a file safely.
// file_system_posix.cpp and file_system_win32.cpp implement it; callers use no system call.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

enum class ReadResult
{
    Read,       // the whole file
    CannotOpen, // missing, unreadable or no regular file (a pipe or device would block)
    TooBig,     // larger than allowed, when opened or by growing while it was read
    ReadFailed  // a read failed on the way
};

struct WholeFile
{
    ReadResult result;
    std::string bytes; // the content, where result is Read
};

// The content of the regular file fileName. A file larger than maxBytes is refused before a
// byte is read, and one that grows beyond it while it is read is refused as well.
WholeFile ReadWholeFile(const std::string& fileName, std::size_t maxBytes);

// Writes the content through write(fd) to a temporary file beside the target, which replaces
// the target only after a complete, flushed write, so a failure leaves the old file whole. An
// existing target must be a file we may write (not read-only). On POSIX it keeps its
// permissions, and where fileName is a symbolic link, the file it points to is replaced and the
// link stays. On Windows a target another program holds open without sharing it fails, after a
// few tries. A successful save also removes the temporary files that saves of processes no
// longer running left beside the target. write returns false when a write failed. A write
// beyond the process's file-size limit fails like one on a full disk, not with the signal that
// would end the program. Paths are UTF-8 on Windows. Fails with "Cannot create file %s" or
// "Stream write error".
void WriteFileAtomically(const std::string& fileName, const std::function<bool(int fd)>& write);
void WriteFileAtomically(const std::string& fileName, std::string_view content);

// Removes what saves of fileName (or of the file its link points to) left behind when their
// process was killed: temporary files named as ours, of processes that no longer run, which no
// process holds locked.
void RemoveStaleSaves(const std::string& fileName);

// Whether this user may create files in the folder (UTF-8 on Windows as everywhere); false where
// it is missing or no folder. Leaves nothing behind.
bool FolderWritable(const std::string& folder);

// Makes a write beyond the process's file-size limit (RLIMIT_FSIZE) fail with EFBIG instead of
// ending the program with SIGXFSZ; a handler installed by someone else stays.
void IgnoreFileSizeSignal();

// Writes all bytes, going on after interruptions; false when a write failed or stopped short.
bool WriteAll(int fd, const char* data, std::size_t size);
// Reads at most size bytes, going on after interruptions: the bytes read, 0 at the end, less than
// 0 where the read failed.
long long ReadSome(int fd, char* to, std::size_t size);

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Hands the descriptor over, for a caller that closes it and checks the result.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};
