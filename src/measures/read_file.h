// Reading a whole regular file with POSIX calls, piece by piece, into the caller's memory.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

enum class ReadResult
{
    Read,       // read to its end, or until take stopped it
    CannotOpen, // missing, unreadable or no regular file (a pipe or device would block)
    ReadFailed  // a read failed on the way
};

// Opens fileName and calls expect with the size the file has then; expect may throw to refuse
// the file. Then, until the end of the file, room() gives where the next piece goes and how big
// it may be, and take(size) takes the size bytes just read there; take returns false to stop.
// A piece shorter than asked for, once the file's size is reached, is the end, without one more
// read. Interrupted reads are repeated.
ReadResult ReadFile(const std::string& fileName, const std::function<void(std::size_t)>& expect,
                    const std::function<std::span<char>()>& room,
                    const std::function<bool(std::size_t)>& take);
