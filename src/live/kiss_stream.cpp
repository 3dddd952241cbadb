/*
 * Splits each read at every FEND and keeps the bytes after the last one in pending_ for the next
 * Feed. Each non-empty run is wrapped in a pair of FENDs, so back-to-back FENDs yield no empty
 * frame.
 */
#include "live/kiss_stream.h"

#include "core/kiss.h"

namespace skarvel {

AssembledFrames KissStreamAssembler::Feed(QByteArrayView bytes)
{
    AssembledFrames out;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype fend = bytes.indexOf(Fend, pos);
        const QByteArrayView run = bytes.sliced(pos, (fend < 0 ? bytes.size() : fend) - pos);
        if (!discarding_) {
            // With 4000 bytes pending, a 200-byte run makes 4200 > 4096. The frame is dropped and
            // counted once, and its later bytes are skipped until the next FEND.
            if (pending_.size() + run.size() > MaxKissFrameBytes) {
                pending_.clear();
                discarding_ = true;
                ++out.oversizedDropped;
            } else {
                pending_.append(run);
            }
        }
        if (fend < 0)
            break;
        if (!pending_.isEmpty()) {
            QByteArray frame;
            frame.reserve(pending_.size() + 2);
            frame.append(Fend).append(pending_).append(Fend);
            out.frames.append(std::move(frame));
            pending_.clear();
        }
        discarding_ = false;
        pos = fend + 1;
    }
    return out;
}

void KissStreamAssembler::Reset()
{
    discarding_ = false;
    pending_.clear();
}

}  // namespace skarvel
