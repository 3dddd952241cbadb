#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>

namespace skarvel {

// A frame longer than this is no telemetry of the satellite (a beacon is a few hundred bytes), and
// a reader holds no more of it than its first bytes, however long a hostile file makes it.
inline constexpr qsizetype LongestFrameHeld = 32 * 1024;

// A fingerprint of bytes taken in pieces: the same bytes give the same fingerprint however they
// were cut. Two chains of the library's seeded hash, 128 bits: frames a stranger made share one
// only by chance, and it costs little beside reading them.
class FrameFingerprint {
public:
    FrameFingerprint();

    void Add(QByteArrayView bytes);
    // The fingerprint of everything added, appended to out.
    void AppendTo(QByteArray& out);

private:
    void AddBlock(const char* block, qsizetype size);

    QByteArray pending_;  // the start of a block not yet whole
    std::size_t first_;
    std::size_t second_;
    qint64 length_ = 0;
};

// A frame's identity, what a reader gives the frame filter: its bytes; for a frame longer than LongestFrameHeld,
// key made of its first LongestFrameHeld bytes and the fingerprint of all of them. Equal frames
// give equal texts whichever reader read them and however, different ones different texts.
QByteArrayView FrameReadBytes(QByteArrayView frame, QByteArray& key);
// The same for a frame longer than LongestFrameHeld taken in pieces: its first LongestFrameHeld
// bytes and the fingerprint of all of them.
QByteArrayView LongFrameReadBytes(QByteArrayView head, FrameFingerprint& fingerprint, QByteArray& key);

}  // namespace skarvel
