/*
 * Gets large zeroed buffers that can sit in 2 MB pages. On Linux, AdviseHugePages advises only the
 * whole 2 MB pages inside a buffer. On Linux, ZeroedPages maps an anonymous block that starts on a
 * 2 MB boundary and is rounded up to whole 2 MB pages; elsewhere it uses calloc. The block is
 * released on destruction or move-assignment.
 */
#include "core/huge_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace skarvel {

namespace {

constexpr std::size_t HugePageSize = std::size_t{2} << 20;

constexpr std::size_t RoundUpToHugePages(std::size_t bytes)
{
    // Works because HugePageSize is a power of two: 3 MB rounds to 4 MB, while 2 MB stays 2 MB.
    return (bytes + HugePageSize - 1) & ~(HugePageSize - 1);
}

}  // namespace

void AdviseHugePages(void* data, std::size_t bytes)
{
#ifdef __linux__
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = RoundUpToHugePages(start);
    // The end is rounded down, so only pages wholly inside the buffer are advised: a buffer from 1
    // MB to 5 MB advises just 2 MB to 4 MB.
    const std::uintptr_t last = (start + bytes) & ~(HugePageSize - 1);
    // Only advice: a refusal leaves the buffer as it was.
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

ZeroedPages::ZeroedPages(std::size_t bytes)
{
#ifdef __linux__
    // Mapped one huge page larger, then cut to the stretch that starts on one and ends on one.
    bytes_ = RoundUpToHugePages(bytes);
    void* mapped = mmap(nullptr, bytes_ + HugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = RoundUpToHugePages(start);
    if (aligned > start)
        munmap(mapped, aligned - start);
    // The spare page is split between the trimmed front and this tail; when the mapping already
    // started aligned, all of it lies here.
    if (const std::size_t after = HugePageSize - (aligned - start))
        munmap(reinterpret_cast<void*>(aligned + bytes_), after);
    data_ = reinterpret_cast<void*>(aligned);
#else
    // calloc takes a block this large fresh from the system, already zero.
    bytes_ = bytes;
    data_ = std::calloc(bytes, 1);
    if (!data_)
        throw std::bad_alloc();
#endif
}

ZeroedPages::~ZeroedPages()
{
    Release();
}

ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0))
{
}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void ZeroedPages::AdviseHugePages(std::size_t bytes)
{
    if (!data_ || bytes < HugePageSize)
        return;
#ifdef __linux__
    // Clamped to the block, since rounding up the requested bytes could pass its end.
    madvise(data_, std::min(RoundUpToHugePages(bytes), bytes_), MADV_HUGEPAGE);
#endif
}

void ZeroedPages::Release()
{
    if (!data_)
        return;
#ifdef __linux__
    munmap(data_, bytes_);
#else
    std::free(data_);
#endif
    data_ = nullptr;
}

}  // namespace skarvel
