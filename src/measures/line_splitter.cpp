#include "line_splitter.h"

#include "line_ends.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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
        if (count - sampled >= MeasureList::SampleLines ||
            lineBegin - sampledBegin >= MeasureList::SampleBytes) {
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
        if (line - last.line >= MeasureList::SampleLines ||
            lineBegin_ - last.begin >= MeasureList::SampleBytes)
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
