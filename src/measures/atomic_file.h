// Replacing a file safely: the new content goes to a temporary file beside it first.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Writes the content through write(fd) to a temporary file beside the target, which replaces
// the target only after a complete, flushed write, so a failure leaves the old file whole. An
// existing target must be a file we may write and keeps its permissions. A successful save also
// removes the temporary files that saves of processes no longer running left beside the target.
// write returns false when a write failed. Fails with "Cannot create file %s" or
// "Stream write error".
void WriteFileAtomically(const std::string& fileName, const std::function<bool(int fd)>& write);
void WriteFileAtomically(const std::string& fileName, std::string_view content);

// Writes all bytes, going on after interruptions; false when a write failed or stopped short.
bool WriteAll(int fd, const char* data, std::size_t size);
