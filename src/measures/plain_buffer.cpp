/*
 * Keeps a zero-filled block that only grows, from realloc while small and from mmap once big. Grow
 * moves a block from the first kind to the second, and never back. The mapped flag tells which
 * kind it is, so it must change together with the pointer and the size, or the destructor would
 * release the block the wrong way.
 */
#include "plain_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
// Blocks from this size on are mapped, in whole huge pages.
constexpr std::size_t MapFrom = std::size_t(1) << 20;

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

} // namespace

PlainBuffer::PlainBuffer(PlainBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false))
{}

PlainBuffer& PlainBuffer::operator=(PlainBuffer&& other) noexcept
{
    // The old block is released before the other's is taken over, so a move onto itself must do
    // nothing.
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
    // For a mapped block the size is the full rounded length, which munmap needs to release all of
    // it.
    if (mapped_)
        ::munmap(data_, size_);
    else
        std::free(data_);
}

void PlainBuffer::Grow(std::size_t size)
{
    if (size <= size_)
        return;
    // A mapped block has at least 2 MiB, so a request that gets past the check above and is this
    // small never meets one.
    if (size < MapFrom) {
        char* grown = static_cast<char*>(std::realloc(data_, size));
        if (!grown)
            throw std::bad_alloc();
        // realloc leaves the added bytes undefined, so just these are cleared.
        std::memset(grown + size_, 0, size - size_);
        data_ = grown;
        size_ = size;
        return;
    }
    // Whole huge pages; fresh mapped memory is zero until written.
    const std::size_t mapped = (size + HugePage - 1) / HugePage * HugePage;
    // A request of 3 MiB is rounded up to 4 MiB. mremap keeps the content and adds zero pages; if
    // it fails, the old block stays as it was.
    if (mapped_) {
        void* moved = ::mremap(data_, size_, mapped, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(moved);
#ifdef MADV_HUGEPAGE
        ::madvise(data_, mapped, MADV_HUGEPAGE);
#endif
    } else {
        // The new block is mapped before the old one is freed, so a failure here loses no content.
        char* block = static_cast<char*>(MapBlock(mapped));
        if (size_ != 0)
            std::memcpy(block, data_, size_);
        std::free(data_);
        data_ = block;
        mapped_ = true;
    }
    size_ = mapped;
}
