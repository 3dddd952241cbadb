#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace skarvel {

// A frame this long without a closing FEND is taken for line noise, not telemetry.
inline constexpr qsizetype MaxKissFrameBytes = 4096;

struct AssembledFrames {
    // Each complete frame exactly as received: opening FEND, command byte, escapes, closing FEND.
    QList<QByteArray> frames;
    // Frames thrown away for growing past MaxKissFrameBytes.
    int oversizedDropped = 0;
};

// Cuts a KISS byte stream into frames. TCP delivers bytes, not frames: a read may hold several
// frames or part of one, so the bytes after the last FEND are kept for the next read. Many TNCs
// send a FEND only after each frame, so the bytes from the start of a connection up to its
// first FEND are a frame like any other.
class KissStreamAssembler {
public:
    AssembledFrames Feed(QByteArrayView bytes);
    // A new connection starts a new stream: forget what the old one left unfinished.
    void Reset();

private:
    bool discarding_ = false;  // the current frame overflowed; skip to the next FEND
    QByteArray pending_;       // bytes since the last FEND
};

}  // namespace skarvel
