#pragma once

#include "archive/archive_store.h"

#include <span>
#include <vector>

namespace skarvel {

// The frames of one addition told apart by their bytes: each distinct frame once, in the order it
// first came, with the reception its record takes (the earliest timed one, the first of equal
// times, the first of all where none is timed), and for every reception the frame it heard.
class DistinctFrames {
public:
    struct Frame {
        size_t first = 0;     // its first reception in the addition
        size_t earliest = 0;  // the reception its record takes
    };

    explicit DistinctFrames(std::span<const ArchivedFrame> receptions);

    const std::vector<Frame>& Frames() const { return frames_; }
    // The distinct frame that a reception (by its place in the addition) heard.
    size_t FrameOf(size_t reception) const { return frameOf_[reception]; }

private:
    std::vector<Frame> frames_;
    std::vector<size_t> frameOf_;
};

}  // namespace skarvel
