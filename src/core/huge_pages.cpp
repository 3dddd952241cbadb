#include "core/huge_pages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace skarvel {

void AdviseHugePages(void* data, std::size_t bytes)
{
#ifdef __linux__
    constexpr std::uintptr_t HugePageSize = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + HugePageSize - 1) & ~(HugePageSize - 1);
    const std::uintptr_t last = (start + bytes) & ~(HugePageSize - 1);
    // Only advice: a refusal leaves the buffer as it was.
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace skarvel
