/*
 * Builds the identity of long frames: FrameFingerprint hashes bytes in fixed blocks counted from
 * the frame's start, and the read-bytes functions put the frame's head before that fingerprint.
 */
#include "inputs/frame_key.h"

#include <QHashFunctions>

#include <algorithm>

namespace skarvel {

namespace {

// Blocks are counted from the frame's first byte, so the pieces a read happens to cut do not
// change the fingerprint.
constexpr qsizetype BlockBytes = 64 * 1024;

}  // namespace

FrameFingerprint::FrameFingerprint()
    : first_(QHashSeed::globalSeed()), second_(~static_cast<std::size_t>(QHashSeed::globalSeed()))
{
}

void FrameFingerprint::Add(QByteArrayView bytes)
{
    length_ += bytes.size();
    if (!pending_.isEmpty()) {
        // Completes the pending block first, so 70 KiB then 30 KiB hash as one 64 KiB block and a
        // 36 KiB rest, just as 100 KiB given at once.
        const qsizetype taken = std::min(bytes.size(), BlockBytes - pending_.size());
        pending_.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        if (pending_.size() < BlockBytes)
            return;
        AddBlock(pending_.constData(), BlockBytes);
        pending_.resize(0);
    }
    for (; bytes.size() >= BlockBytes; bytes = bytes.sliced(BlockBytes))
        AddBlock(bytes.data(), BlockBytes);
    pending_.append(bytes);
}

void FrameFingerprint::AppendTo(QByteArray& out)
{
    // The last, partial block is hashed, even when empty, and the total length is then mixed into
    // both chains.
    AddBlock(pending_.constData(), pending_.size());
    pending_.resize(0);
    for (std::size_t chain : {qHash(length_, first_), qHash(length_, second_)})
        out.append(reinterpret_cast<const char*>(&chain), sizeof chain);
}

void FrameFingerprint::AddBlock(const char* block, qsizetype size)
{
    first_ = qHashBits(block, static_cast<std::size_t>(size), first_);
    second_ = qHashBits(block, static_cast<std::size_t>(size), second_);
}

QByteArrayView FrameReadBytes(QByteArrayView frame, QByteArray& key)
{
    // Frames up to LongestFrameHeld are their own identity; a longer one becomes its first
    // LongestFrameHeld bytes followed by two hash values.
    if (frame.size() <= LongestFrameHeld)
        return frame;
    FrameFingerprint fingerprint;
    fingerprint.Add(frame);
    return LongFrameReadBytes(frame.first(LongestFrameHeld), fingerprint, key);
}

QByteArrayView LongFrameReadBytes(QByteArrayView head, FrameFingerprint& fingerprint, QByteArray& key)
{
    key.resize(0);
    key.append(head);
    fingerprint.AppendTo(key);
    return key;
}

}  // namespace skarvel
