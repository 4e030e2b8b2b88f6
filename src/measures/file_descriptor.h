// An open POSIX file descriptor, closed when it goes out of scope.
#pragma once

#include <utility>

#include <unistd.h>

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Hands the descriptor over, for a caller that closes it and checks the result.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};
