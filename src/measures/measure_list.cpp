#include "measure_list.h"

#include "file_descriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* format, const std::string& argument)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, format, argument.c_str());
    throw std::runtime_error(text);
}

[[noreturn]] void FailIndex(int index)
{
    char text[64];
    std::snprintf(text, sizeof text, "List index out of bounds (%d)", index);
    throw std::runtime_error(text);
}

} // namespace

const std::string& MeasureList::Line(int index) const
{
    if (index < 0 || index >= Count())
        FailIndex(index);
    return lines_[static_cast<std::size_t>(index)];
}

void MeasureList::SetLine(int index, std::string text)
{
    if (index < 0 || index >= Count())
        FailIndex(index);
    lines_[static_cast<std::size_t>(index)] = std::move(text);
}

bool LineSplitter::Feed(std::string_view chunk)
{
    if (ended_)
        return false;
    if (const auto nul = chunk.find('\0'); nul != std::string_view::npos) {
        chunk = chunk.substr(0, nul);
        ended_ = true;
    }
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    if (skipLf_ && p != end) {
        skipLf_ = false;
        if (*p == '\n')
            ++p;
    }
    // The next CR and LF are searched with memchr and kept until passed, so each byte is
    // looked at about once, at memchr speed.
    auto find = [end](const char* from, char what) {
        const void* found = std::memchr(from, what, std::size_t(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* nextCr = find(p, '\r');
    const char* nextLf = find(p, '\n');
    while (p != end) {
        if (nextCr < p)
            nextCr = find(p, '\r');
        if (nextLf < p)
            nextLf = find(p, '\n');
        const char* stop = std::min(nextCr, nextLf);
        if (stop == end) {
            partial_.append(p, stop);
            break;
        }
        if (partial_.empty()) {
            target_.Append(std::string(p, stop));
        } else {
            partial_.append(p, stop);
            target_.Append(std::move(partial_));
            partial_.clear();
        }
        p = stop + 1;
        if (*stop == '\r') {
            if (p == end)
                skipLf_ = true;
            else if (*p == '\n')
                ++p;
        }
    }
    return !ended_;
}

void LineSplitter::Finish()
{
    // Content that ends without a line end still makes a last line; an empty rest makes none.
    if (!partial_.empty())
        target_.Append(std::move(partial_));
    partial_.clear();
    ended_ = true;
}

MeasureList SplitLines(std::string_view content)
{
    MeasureList list;
    LineSplitter splitter(list);
    splitter.Feed(content);
    splitter.Finish();
    return list;
}

bool IsExistingFile(const std::string& fileName)
{
    struct stat info;
    return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string ChooseListFile()
{
    return IsExistingFile(OwnListFile) ? OwnListFile : StandardListFile;
}

MeasureList ReadListFile(const std::string& fileName)
{
    FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        Fail("Cannot open file %s", fileName);

    MeasureList list;
    LineSplitter splitter(list);
    // Read in pieces so a big file is never held twice in memory.
    // One byte more than the file holds, so a small file is read in one call and seen to end.
    const std::size_t bufferSize = std::min<std::size_t>(std::size_t(info.st_size) + 1, 1 << 20);
    std::string buffer(bufferSize, '\0');
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot open file %s", fileName);
        }
        if (got == 0 || !splitter.Feed(std::string_view(buffer.data(), std::size_t(got))))
            break;
    }
    splitter.Finish();
    return list;
}

namespace {

std::string TemporaryNameFor(const std::string& fileName)
{
    static std::atomic<unsigned> counter{0};
    return fileName + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool WriteAll(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += std::size_t(wrote);
    }
    return true;
}

} // namespace

void WriteListFile(const MeasureList& list, const std::string& fileName)
{
    std::size_t size = 0;
    for (const auto& line : list.Lines())
        size += line.size() + 2;
    std::string content;
    content.reserve(size);
    for (const auto& line : list.Lines()) {
        content += line;
        content += "\r\n"; // CR LF after every line, the last one included
    }

    // A target that exists must be a file we may write: a read-only own list stays read-only.
    mode_t mode = 0666;
    struct stat info;
    if (::stat(fileName.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode) || ::access(fileName.c_str(), W_OK) != 0)
            Fail("Cannot create file %s", fileName);
        mode = info.st_mode & 07777;
    }

    std::string temporary;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temporary = TemporaryNameFor(fileName);
        rawFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (rawFd < 0 && errno != EEXIST)
            break;
    }
    if (rawFd < 0)
        Fail("Cannot create file %s", fileName);
    FileDescriptor fd(rawFd);
    if (mode != 0666)
        ::fchmod(fd.Get(), mode);

    if (!WriteAll(fd.Get(), content) || ::fsync(fd.Get()) != 0 || ::close(fd.Release()) != 0) {
        ::unlink(temporary.c_str());
        throw std::runtime_error("Stream write error");
    }
    if (::rename(temporary.c_str(), fileName.c_str()) != 0) {
        ::unlink(temporary.c_str());
        Fail("Cannot create file %s", fileName);
    }
}
