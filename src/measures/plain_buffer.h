// Zero-filled memory for arrays of plain values, in huge pages when big.
#pragma once

#include <cstddef>

// Memory for an array of plain values, zero-filled. Big blocks come straight from the kernel
// in huge pages, since the page faults and TLB misses of small pages cost more than the reading
// of a big list itself; only the parts touched take memory.
class PlainBuffer
{
public:
    PlainBuffer() = default;
    PlainBuffer(PlainBuffer&& other) noexcept;
    PlainBuffer& operator=(PlainBuffer&& other) noexcept;
    ~PlainBuffer();
    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // Grows to at least size bytes; the content stays, at the same place or moved.
    void Grow(std::size_t size);

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};
