/*
 * Reads a regular file through three callbacks: one hears the expected size, then the other two
 * take turns giving memory and taking over what was read into it. The size only helps to spot the
 * end early.
 */
#include "read_file.h"

#include "file_descriptor.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadResult ReadFile(const std::string& fileName, const std::function<void(std::size_t)>& expect,
                    const std::function<std::span<char>()>& room,
                    const std::function<bool(std::size_t)>& take)
{
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the type is then checked
    // on the opened file itself, not on its name.
    FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return ReadResult::CannotOpen;
    const std::size_t fileSize = std::size_t(info.st_size);
    expect(fileSize);
    std::size_t total = 0;
    for (;;) {
        // The room must not be empty: a read of 0 bytes returns 0 and would pass for the end of
        // the file.
        const std::span<char> to = room();
        const ssize_t got = ::read(fd.Get(), to.data(), to.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return ReadResult::ReadFailed;
        }
        if (got == 0 || !take(std::size_t(got)))
            return ReadResult::Read;
        total += std::size_t(got);
        // Short of what was asked, at the size the file had: the end, without one more call.
        if (std::size_t(got) < to.size() && total >= fileSize)
            return ReadResult::Read;
    }
}
