#pragma once

#include <cstddef>

namespace skarvel {

// Asks the kernel to back the whole 2 MB stretches of a large buffer that is about to be
// filled with 2 MB pages, where it hands them out on request: taking many megabytes 4 KB at
// a time costs about a quarter of a capture read. Does nothing where there is no such request.
void AdviseHugePages(void* data, std::size_t bytes);

// A zeroed block fresh from the system, which hands out its pages only as they are first
// written, so what is never written costs nothing. Where the system has 2 MB pages the block
// starts on one, so every stretch of it can be taken in 2 MB pages, its edges included.
class ZeroedPages {
public:
    ZeroedPages() = default;
    explicit ZeroedPages(std::size_t bytes);
    ~ZeroedPages();
    ZeroedPages(ZeroedPages&& other) noexcept;
    ZeroedPages& operator=(ZeroedPages&& other) noexcept;
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    void* Data() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

    // The first bytes are about to be written front to back: where they span a 2 MB page at
    // least, they are asked for in 2 MB pages, the last one whole. Smaller stretches stay in
    // small pages, so a short read pays for no more than it writes.
    void AdviseHugePages(std::size_t bytes);

private:
    void Release();

    void* data_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace skarvel
