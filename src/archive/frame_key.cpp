#include "archive/frame_key.h"

#include <QHashFunctions>

namespace skarvel {

namespace {

// FNV-1a over the frame's bytes: the same number in every run and on every machine, so that the
// archive's key never depends on the program that wrote it.
std::int64_t Fingerprint(QByteArrayView bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return static_cast<std::int64_t>(hash);
}

}  // namespace

FrameKey FrameKey::Of(QByteArrayView bytes)
{
    return {Fingerprint(bytes),
            static_cast<std::uint64_t>(qHashBits(bytes.data(), static_cast<size_t>(bytes.size()), 0x9E3779B97F4A7C15ULL))};
}

}  // namespace skarvel
