#include "measure_list.h"

#include "atomic_file.h"
#include "file_descriptor.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

constexpr std::size_t HugePage = std::size_t(2) << 20;
// Blocks from this size on are mapped, in whole huge pages.
constexpr std::size_t MapFrom = std::size_t(1) << 20;
// A big file is read and split in pieces of this size, each split while it is still in cache.
constexpr std::size_t ReadPiece = std::size_t(1) << 20;

void* MapBlock(std::size_t size)
{
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(block, size, MADV_HUGEPAGE); // only advice: small pages work too, just slower
#endif
    return block;
}

// Bit i is set where block[i] may be CR, LF or NUL, for the 64 bytes from block: every byte up
// to CR (13) is marked, which takes fewer steps than three comparisons; the few others, such as
// TAB, are told apart by the caller.
inline std::uint64_t LineEndMask(const char* block)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, cr), bytes);
        mask |= std::uint64_t(unsigned(_mm_movemask_epi8(low))) << (16 * i);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= std::uint64_t(static_cast<unsigned char>(block[i]) <= '\r') << i;
    return mask;
#endif
}

// The same for the size (< 64) bytes from block.
std::uint64_t ShortLineEndMask(const char* block, std::size_t size)
{
    char padded[64];
    std::memset(padded, 'x', sizeof padded);
    std::memcpy(padded, block, size);
    return LineEndMask(padded);
}

} // namespace

PlainBuffer::PlainBuffer(PlainBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false))
{}

PlainBuffer& PlainBuffer::operator=(PlainBuffer&& other) noexcept
{
    if (this != &other) {
        this->~PlainBuffer();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

PlainBuffer::~PlainBuffer()
{
    if (mapped_)
        ::munmap(data_, size_);
    else
        std::free(data_);
}

void PlainBuffer::Grow(std::size_t size)
{
    if (size <= size_)
        return;
    if (size < MapFrom) {
        char* grown = static_cast<char*>(std::realloc(data_, size));
        if (!grown)
            throw std::bad_alloc();
        std::memset(grown + size_, 0, size - size_);
        data_ = grown;
        size_ = size;
        return;
    }
    // Whole huge pages; fresh mapped memory is zero until written.
    const std::size_t mapped = (size + HugePage - 1) / HugePage * HugePage;
    if (mapped_) {
        void* moved = ::mremap(data_, size_, mapped, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(moved);
#ifdef MADV_HUGEPAGE
        ::madvise(data_, mapped, MADV_HUGEPAGE);
#endif
    } else {
        char* block = static_cast<char*>(MapBlock(mapped));
        if (size_ != 0)
            std::memcpy(block, data_, size_);
        std::free(data_);
        data_ = block;
        mapped_ = true;
    }
    size_ = mapped;
}

namespace {

// Lines and bytes a search for a line may have to pass from the sample before it.
constexpr std::size_t SampleLines = 32;
constexpr std::size_t SampleBytes = 4096;

// Finds the CRs and LFs of content in order, 64 bytes at a time.
class LineEndFinder
{
public:
    LineEndFinder(const char* bytes, std::size_t end) : bytes_(bytes), end_(end) {}
    // The first CR or LF at or after from, or the end of the content.
    std::size_t Next(std::size_t from)
    {
        if (from < block_ || from >= block_ + 64)
            Load(from);
        else
            mask_ &= ~std::uint64_t(0) << (from - block_);
        for (;;) {
            while (mask_ != 0) {
                const std::size_t at = block_ + std::size_t(std::countr_zero(mask_));
                mask_ &= mask_ - 1;
                if (bytes_[at] == '\r' || bytes_[at] == '\n')
                    return at;
            }
            if (block_ + 64 >= end_)
                return end_;
            Load(block_ + 64);
        }
    }
    // The length of the line end at stop: CR LF is one, and the end of the content none.
    std::size_t LineEndAt(std::size_t stop) const
    {
        if (stop >= end_)
            return 0;
        return bytes_[stop] == '\r' && stop + 1 < end_ && bytes_[stop + 1] == '\n' ? 2 : 1;
    }

private:
    void Load(std::size_t block)
    {
        block_ = block;
        mask_ = block >= end_        ? 0
                : end_ - block >= 64 ? LineEndMask(bytes_ + block)
                                     : ShortLineEndMask(bytes_ + block, end_ - block);
    }

    const char* bytes_;
    std::size_t end_;
    std::size_t block_ = std::size_t(-1) / 2;
    std::uint64_t mask_ = 0;
};

} // namespace

MeasureList::MeasureList(const MeasureList& other) : MeasureList()
{
    // Delegating first makes this a whole object, so a failure below still frees what was made.
    bytes_.Grow(other.byteCount_);
    if (other.byteCount_ != 0)
        std::memcpy(bytes_.Data(), other.bytes_.Data(), other.byteCount_);
    byteCount_ = other.byteCount_;
    samples_.Grow(other.sampleCount_ * sizeof(Sample));
    if (other.sampleCount_ != 0)
        std::memcpy(samples_.Data(), other.samples_.Data(), other.sampleCount_ * sizeof(Sample));
    sampleCount_ = other.sampleCount_;
    fileLines_ = other.fileLines_;
    Reserve(other.count_);
    count_ = other.count_;
    if (other.anyMade_.load(std::memory_order_acquire)) {
        anyMade_.store(true, std::memory_order_relaxed);
        for (std::size_t i = 0; i < count_; ++i)
            if (const std::string* line = other.MadeLine(i))
                MadeSlot(i) = new std::string(*line);
    }
}

MeasureList::MeasureList(MeasureList&& other) noexcept
    : bytes_(std::move(other.bytes_)), byteCount_(std::exchange(other.byteCount_, 0)),
      fileLines_(std::exchange(other.fileLines_, 0)), samples_(std::move(other.samples_)),
      sampleCount_(std::exchange(other.sampleCount_, 0)), pages_(std::move(other.pages_)),
      count_(std::exchange(other.count_, 0)), pageCapacity_(std::exchange(other.pageCapacity_, 0)),
      anyMade_(other.anyMade_.exchange(false, std::memory_order_acq_rel))
{}

MeasureList& MeasureList::operator=(const MeasureList& other)
{
    if (this != &other)
        *this = MeasureList(other);
    return *this;
}

MeasureList& MeasureList::operator=(MeasureList&& other) noexcept
{
    if (this != &other) {
        ReleaseMade();
        bytes_ = std::move(other.bytes_);
        byteCount_ = std::exchange(other.byteCount_, 0);
        fileLines_ = std::exchange(other.fileLines_, 0);
        samples_ = std::move(other.samples_);
        sampleCount_ = std::exchange(other.sampleCount_, 0);
        pages_ = std::move(other.pages_);
        count_ = std::exchange(other.count_, 0);
        pageCapacity_ = std::exchange(other.pageCapacity_, 0);
        anyMade_.store(other.anyMade_.exchange(false, std::memory_order_acq_rel),
                       std::memory_order_relaxed);
    }
    return *this;
}

MeasureList::~MeasureList()
{
    ReleaseMade();
}

void MeasureList::ReleaseMade()
{
    // Pages exist only where a line was made; they go with their strings.
    std::string*** pages = Pages();
    for (std::size_t p = 0; p < pageCapacity_ / PageSize; ++p) {
        std::string** page = std::exchange(pages[p], nullptr);
        if (!page)
            continue;
        for (std::size_t i = 0; i < PageSize; ++i)
            delete page[i];
        std::free(page);
    }
    anyMade_.store(false, std::memory_order_relaxed);
}

std::string* MeasureList::MadeLine(std::size_t index) const
{
    if (!anyMade_.load(std::memory_order_acquire))
        return nullptr;
    std::string** page =
        std::atomic_ref<std::string**>(Pages()[index >> PageShift]).load(std::memory_order_acquire);
    if (!page)
        return nullptr;
    return std::atomic_ref<std::string*>(page[index & (PageSize - 1)])
        .load(std::memory_order_acquire);
}

std::string*& MeasureList::MadeSlot(std::size_t index) const
{
    std::atomic_ref<std::string**> slot(Pages()[index >> PageShift]);
    std::string** page = slot.load(std::memory_order_acquire);
    if (!page) {
        auto* fresh = static_cast<std::string**>(std::calloc(PageSize, sizeof(std::string*)));
        if (!fresh)
            throw std::bad_alloc();
        if (slot.compare_exchange_strong(page, fresh, std::memory_order_acq_rel,
                                         std::memory_order_acquire))
            page = fresh;
        else
            std::free(fresh); // another thread made the page first
    }
    return page[index & (PageSize - 1)];
}

MeasureList::FileLine MeasureList::FindFileLine(std::size_t index) const
{
    // The last sample at or before the line, then line ends up to it: fewer than SampleLines
    // lines and SampleBytes bytes, and the line itself.
    const Sample* samples = Samples();
    const Sample* sample =
        std::upper_bound(samples, samples + sampleCount_, index,
                         [](std::size_t line, const Sample& s) { return line < s.line; }) -
        1;
    LineEndFinder finder(bytes_.Data(), byteCount_);
    std::size_t begin = sample->begin;
    for (std::size_t line = sample->line;; ++line) {
        const std::size_t stop = finder.Next(begin);
        const std::size_t lineEnd = finder.LineEndAt(stop);
        if (line == index)
            return FileLine{begin, stop, lineEnd};
        begin = stop + lineEnd;
    }
}

template <typename Visit> void MeasureList::ForEachFileLine(Visit visit) const
{
    LineEndFinder finder(bytes_.Data(), byteCount_);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < fileLines_; ++i) {
        const std::size_t stop = finder.Next(begin);
        const std::size_t lineEnd = finder.LineEndAt(stop);
        visit(i, FileLine{begin, stop, lineEnd});
        begin = stop + lineEnd;
    }
}

std::string_view MeasureList::View(std::size_t index) const
{
    if (const std::string* line = MadeLine(index))
        return *line;
    const FileLine line = FindFileLine(index);
    return std::string_view(bytes_.Data() + line.begin, line.end - line.begin);
}

const std::string& MeasureList::Line(int index) const
{
    if (index < 0 || index >= Count())
        FailIndex(index);
    const auto i = static_cast<std::size_t>(index);
    if (std::string* line = MadeLine(i))
        return *line;
    std::atomic_ref<std::string*> slot(MadeSlot(i));
    if (std::string* line = slot.load(std::memory_order_acquire))
        return *line;
    const FileLine found = FindFileLine(i);
    auto made = std::make_unique<std::string>(bytes_.Data() + found.begin, found.end - found.begin);
    std::string* other = nullptr;
    if (slot.compare_exchange_strong(other, made.get(), std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
        anyMade_.store(true, std::memory_order_release);
        return *made.release();
    }
    return *other; // another thread made it first
}

void MeasureList::SetLine(int index, std::string text)
{
    if (index < 0 || index >= Count())
        FailIndex(index);
    std::string*& slot = MadeSlot(static_cast<std::size_t>(index));
    if (slot) {
        *slot = std::move(text); // a reference handed out before stays valid
        return;
    }
    slot = new std::string(std::move(text));
    anyMade_.store(true, std::memory_order_relaxed);
}

void MeasureList::Append(std::string line)
{
    auto made = std::make_unique<std::string>(std::move(line));
    if (count_ == pageCapacity_)
        Reserve(std::max<std::size_t>(PageSize, pageCapacity_ * 2));
    MadeSlot(count_) = made.release();
    ++count_;
    anyMade_.store(true, std::memory_order_relaxed);
}

void MeasureList::Reserve(std::size_t count)
{
    if (count <= pageCapacity_)
        return;
    const std::size_t pages = (count + PageSize - 1) / PageSize;
    pages_.Grow(std::max(pages * sizeof(std::string**), pages_.Size() * 2));
    pageCapacity_ = pages_.Size() / sizeof(std::string**) * PageSize;
}

void MeasureList::AddSample(std::size_t line, std::size_t begin)
{
    if ((sampleCount_ + 1) * sizeof(Sample) > samples_.Size())
        samples_.Grow(std::max<std::size_t>(16 * sizeof(Sample), samples_.Size() * 2));
    reinterpret_cast<Sample*>(samples_.Data())[sampleCount_++] = Sample{line, begin};
}

std::vector<std::string> MeasureList::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(count_);
    ForEachFileLine([&](std::size_t i, const FileLine& line) {
        if (const std::string* made = MadeLine(i))
            lines.emplace_back(*made);
        else
            lines.emplace_back(bytes_.Data() + line.begin, line.end - line.begin);
    });
    for (std::size_t i = fileLines_; i < count_; ++i)
        lines.emplace_back(*MadeLine(i));
    return lines;
}

LineSplitter::LineSplitter(MeasureList& target) : target_(target)
{
    target_ = MeasureList();
    target_.AddSample(0, 0); // the first line, once there is one, starts at the start
}

void LineSplitter::Expect(std::size_t size)
{
    Room(size);
}

std::size_t LineSplitter::Spare() const
{
    return target_.bytes_.Size() - target_.byteCount_;
}

char* LineSplitter::Room(std::size_t size)
{
    MeasureList& list = target_;
    const std::size_t needed = list.byteCount_ + size;
    if (needed > list.bytes_.Size())
        list.bytes_.Grow(std::max(needed, list.bytes_.Size() * 2));
    return list.bytes_.Data() + list.byteCount_;
}

bool LineSplitter::Feed(std::string_view chunk)
{
    if (ended_)
        return false;
    if (chunk.empty())
        return true;
    std::memcpy(Room(chunk.size()), chunk.data(), chunk.size());
    return Split(chunk.size());
}

bool LineSplitter::Split(std::size_t size)
{
    if (ended_)
        return false;
    MeasureList& list = target_;
    const char* const bytes = list.bytes_.Data();
    std::size_t next = list.byteCount_; // the first byte not yet taken
    const std::size_t end = next + size;
    list.byteCount_ = end;
    if (skipLf_ && next != end) {
        // The CR that ended the previous piece and this LF are one line end.
        skipLf_ = false;
        if (bytes[next] == '\n')
            lineBegin_ = ++next;
    }
    // Lines are counted in local copies of the list's counters: the compiler cannot tell that
    // writing a sample leaves them alone, and would load them again for every line.
    std::size_t lineBegin = lineBegin_;
    std::size_t count = list.fileLines_;
    std::size_t sampled = list.Samples()[list.sampleCount_ - 1].line;
    std::size_t sampledBegin = list.Samples()[list.sampleCount_ - 1].begin;
    const auto addLine = [&] {
        // A line far enough from the last sample is the next.
        if (count - sampled >= SampleLines || lineBegin - sampledBegin >= SampleBytes) {
            list.AddSample(count, lineBegin);
            sampled = count;
            sampledBegin = lineBegin;
        }
        ++count;
    };
    const auto store = [&] {
        list.Reserve(count);
        list.fileLines_ = count;
        list.count_ = count;
        lineBegin_ = lineBegin;
    };
    // Every CR, LF and NUL of a block of 64 bytes is found at once; each is a line end unless
    // it is the LF of a CR LF, which is taken with its CR.
    for (std::size_t block = next; block < end; block += 64) {
        std::uint64_t mask = end - block >= 64 ? LineEndMask(bytes + block)
                                               : ShortLineEndMask(bytes + block, end - block);
        while (mask != 0) {
            const int offset = std::countr_zero(mask);
            mask &= mask - 1;
            const std::size_t stop = block + std::size_t(offset);
            if (stop < next)
                continue; // the LF of a CR LF across two blocks or pieces
            const char found = bytes[stop];
            if (found != '\r' && found != '\n' && found != '\0')
                continue;
            if (found == '\0') {
                list.byteCount_ = stop;
                store();
                ended_ = true;
                return false;
            }
            addLine();
            next = stop + 1;
            if (found == '\r') {
                if (next == end) {
                    skipLf_ = true;
                } else if (bytes[next] == '\n') {
                    ++next;
                    if (offset < 63)
                        mask &= mask - 1; // that LF is the next bit
                }
            }
            lineBegin = next;
        }
    }
    store();
    return true;
}

void LineSplitter::Finish()
{
    // Content that ends without a line end still makes a last line; an empty rest makes none.
    MeasureList& list = target_;
    if (lineBegin_ < list.byteCount_) {
        const std::size_t line = list.fileLines_;
        const MeasureList::Sample last = list.Samples()[list.sampleCount_ - 1];
        if (line - last.line >= SampleLines || lineBegin_ - last.begin >= SampleBytes)
            list.AddSample(line, lineBegin_);
        list.Reserve(line + 1);
        list.fileLines_ = list.count_ = line + 1;
    }
    lineBegin_ = list.byteCount_;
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

    // The bytes go straight into the list, which keeps them; each piece is split right after it
    // was read. Room for one byte more than the file holds, so a short read shows the end.
    MeasureList list;
    const std::size_t fileSize = std::size_t(info.st_size);
    LineSplitter splitter(list);
    splitter.Expect(fileSize + 1);
    std::size_t total = 0;
    for (;;) {
        const std::size_t left = splitter.Spare();
        const std::size_t want = std::min(left == 0 ? ReadPiece : left, ReadPiece);
        const ssize_t got = ::read(fd.Get(), splitter.Room(want), want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot open file %s", fileName);
        }
        if (got == 0 || !splitter.Split(std::size_t(got)))
            break;
        total += std::size_t(got);
        // Short of what was asked, at the size the file had: the end, without one more call.
        if (std::size_t(got) < want && total >= fileSize)
            break;
    }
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
