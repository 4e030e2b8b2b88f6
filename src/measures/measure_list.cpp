#include "measure_list.h"

#include "line_ends.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

[[noreturn]] void FailIndex(int index)
{
    char text[64];
    std::snprintf(text, sizeof text, "List index out of bounds (%d)", index);
    throw std::runtime_error(text);
}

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
