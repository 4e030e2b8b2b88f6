#include "list_file.h"

#include "atomic_file.h"
#include "line_ends.h"
#include "line_splitter.h"
#include "read_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace {

[[noreturn]] void Fail(const char* format, const std::string& argument)
{
    char text[64 + 4096];
    std::snprintf(text, sizeof text, format, argument.c_str());
    throw std::runtime_error(text);
}

// "Cannot open file <name>." with the reason in German, in Windows-1252 like all failure texts.
[[noreturn]] void FailTooBig(const std::string& fileName, std::size_t maxBytes)
{
    const std::string limit = maxBytes % (std::size_t(1) << 20) == 0
                                  ? std::to_string(maxBytes >> 20) + " MB"
                                  : std::to_string(maxBytes) + " Bytes";
    throw std::runtime_error("Cannot open file " + fileName +
                             ". Die Datei ist gr\xf6\xdf"
                             "er als " +
                             limit + " und damit keine Ma\xdfnahmenliste");
}

// A big file is read and split in pieces of this size, each split while it is still in cache.
constexpr std::size_t ReadPiece = std::size_t(1) << 20;

} // namespace

bool IsExistingFile(const std::string& fileName)
{
    struct stat info;
    return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string ChooseListFile()
{
    return IsExistingFile(OwnListFile) ? OwnListFile : StandardListFile;
}

MeasureList ReadListFile(const std::string& fileName, std::size_t maxBytes)
{
    // The bytes go straight into the list, which keeps them; each piece is split right after it
    // was read. Room for one byte more than the file holds, so a short read shows the end.
    MeasureList list;
    LineSplitter splitter(list);
    std::size_t read = 0;
    const ReadResult result = ReadFile(
        fileName,
        [&](std::size_t fileSize) {
            if (fileSize > maxBytes)
                FailTooBig(fileName, maxBytes);
            splitter.Expect(fileSize + 1);
        },
        [&] {
            const std::size_t left = splitter.Spare();
            const std::size_t want = std::min(left == 0 ? ReadPiece : left, ReadPiece);
            return std::span<char>(splitter.Room(want), want);
        },
        [&](std::size_t got) {
            // A file that grows while it is read is held no further than the limit.
            read += got;
            if (read > maxBytes)
                FailTooBig(fileName, maxBytes);
            return splitter.Split(got);
        });
    if (result != ReadResult::Read)
        Fail("Cannot open file %s", fileName);
    splitter.Finish();
    return list;
}

namespace {

// Writes bytes to a file through a buffer; big pieces go to the file directly.
class FileOutput
{
public:
    FileOutput(int fd, std::size_t bufferSize)
        : fd_(fd), buffer_(new char[bufferSize]), capacity_(bufferSize)
    {}
    void Put(const char* data, std::size_t size)
    {
        if (size == 0)
            return;
        if (size > capacity_ - used_) {
            Flush();
            if (size >= capacity_) {
                ok_ = ok_ && WriteAll(fd_, data, size);
                return;
            }
        }
        std::memcpy(buffer_.get() + used_, data, size);
        used_ += size;
    }
    // False once a write failed or stopped short.
    bool Flush()
    {
        ok_ = ok_ && WriteAll(fd_, buffer_.get(), used_);
        used_ = 0;
        return ok_;
    }

private:
    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

constexpr std::size_t WriteBuffer = std::size_t(256) << 10;

} // namespace

void WriteListFile(const MeasureList& list, const std::string& fileName)
{
    // Every line followed by CR LF. A line read from a CR LF file and not changed since lies in
    // the list's content followed by CR LF, just as it is to be written; a run of such lines
    // goes out in one piece.
    const auto writeLines = [&list](int fd) {
        const char* const bytes = list.bytes_.Data();
        FileOutput out(fd, std::min(WriteBuffer, list.byteCount_ + 2 * list.count_ + 1024));
        std::size_t runBegin = 0;
        std::size_t runEnd = 0;
        const auto putRun = [&] {
            out.Put(bytes + runBegin, runEnd - runBegin);
            runBegin = runEnd = 0;
        };
        list.ForEachFileLine([&](std::size_t i, const MeasureList::FileLine& line) {
            if (const std::string* made = list.MadeLine(i)) {
                putRun();
                out.Put(made->data(), made->size());
                out.Put("\r\n", 2);
                return;
            }
            if (line.lineEnd == 2) { // CR LF
                if (line.begin != runEnd || runBegin == runEnd) {
                    putRun();
                    runBegin = line.begin;
                }
                runEnd = line.end + 2;
                return;
            }
            putRun();
            out.Put(bytes + line.begin, line.end - line.begin);
            out.Put("\r\n", 2); // CR LF after every line, the last one included
        });
        putRun();
        for (std::size_t i = list.fileLines_; i < list.count_; ++i) {
            const std::string* made = list.MadeLine(i);
            out.Put(made->data(), made->size());
            out.Put("\r\n", 2);
        }
        return out.Flush();
    };

    WriteFileAtomically(fileName, writeLines);
}
