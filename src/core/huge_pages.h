#pragma once

#include <cstddef>

namespace skarvel {

// Asks the kernel to back the whole 2 MB stretches of a large buffer that is about to be
// filled with 2 MB pages, where it hands them out on request: taking many megabytes 4 KB at
// a time costs about a quarter of a capture read. Does nothing where there is no such request.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace skarvel
