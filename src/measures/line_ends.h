// Finding the line ends in a list's bytes, 64 bytes at a time: for the list, its splitter and
// its writer. Used inside src/measures only.
#pragma once

#include "measure_list.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
inline std::uint64_t ShortLineEndMask(const char* block, std::size_t size)
{
    char padded[64];
    std::memset(padded, 'x', sizeof padded);
    std::memcpy(padded, block, size);
    return LineEndMask(padded);
}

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
