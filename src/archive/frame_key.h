#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace skarvel {

// What the archive finds a frame by: two independent hashes of its bytes, 128 bits in all. The
// fingerprint is stored and indexed; the check tells frames that share a fingerprint apart
// without reading them back. Computed by whoever hands the frame over, off the writer's thread.
struct FrameKey {
    std::int64_t fingerprint = 0;
    std::uint64_t check = 0;

    static FrameKey Of(QByteArrayView bytes);
};

}  // namespace skarvel
