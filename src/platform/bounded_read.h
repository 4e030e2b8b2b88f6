// The one loop that reads a file to its end without ever holding more than a bound, for the
// POSIX and the Windows implementations of the file layer and of the class folder.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

enum class BoundedRead
{
    Read,   // to the end, at most maxBytes
    TooBig, // more than maxBytes
    Failed  // a read failed on the way
};

// Reads with read(to, size), which returns the bytes it got, 0 at the end and less than 0 on a
// failure, into bytes until the end. The file's size as the system said it, sizeHint, is only
// where to start: the file may grow meanwhile, and a size of 0 may hide content (as in /proc).
// Never more than maxBytes + 1 bytes are held, so a file that grows without end costs nothing.
template <typename ReadSome>
BoundedRead ReadToBound(std::size_t sizeHint, std::size_t maxBytes, std::string& bytes,
                        ReadSome read)
{
    bytes.assign(std::min(sizeHint, maxBytes) + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes)
                return BoundedRead::TooBig;
            bytes.resize(std::min(2 * done, maxBytes + 1));
        }
        const long long got = read(&bytes[done], bytes.size() - done);
        if (got < 0)
            return BoundedRead::Failed;
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    bytes.resize(done);
    return BoundedRead::Read;
}
