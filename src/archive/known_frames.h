#pragma once

#include "archive/frame_key.h"

#include <cstdint>
#include <algorithm>
#include <vector>

namespace skarvel {

// The frames a store added or met, by key: one met again is found without asking the file. An
// open-addressed table of plain entries, so that a lookup costs one or two cache lines; it
// forgets everything once it holds MostFrames, so that an import of any size stays within its
// memory.
class KnownFrames {
public:
    static constexpr size_t MostFrames = size_t{1} << 17;

    struct Entry {
        FrameKey key;
        std::int64_t id = 0;  // 0 marks a free slot
        // The earliest time its record is known to have; the largest number where it has none.
        std::int64_t time = 0;
    };

    // The frame with this key, or null.
    Entry* Find(const FrameKey& key);
    // Remembers a frame; false when that made the table forget every frame before it.
    bool Remember(const FrameKey& key, std::int64_t id, std::int64_t time);
    void Clear();
    size_t Size() const { return size_; }

private:
    size_t SlotOf(std::int64_t fingerprint) const;
    void Grow();

    std::vector<Entry> slots_;
    size_t size_ = 0;
};

}  // namespace skarvel
