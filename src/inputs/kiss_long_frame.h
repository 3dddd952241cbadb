#pragma once

#include "core/frame.h"
#include "inputs/frame_key.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace skarvel {

// The escaped bytes between two FENDs beyond which the KISS reader holds no frame whole: every
// frame of up to LongestFrameHeld bytes fits, all of whose bytes KISS may have escaped.
inline constexpr qsizetype LongestKissFrameHeld = 2 * (LongestFrameHeld + 1);

// A KISS frame longer than the reader holds, taken in a piece of its escaped bytes at a time: it
// keeps what the frame tests, the decoders and the frame filter look at of a frame that long (its first
// bytes, the headers its hex holds, a stamp frame's first stamp, the fingerprint of all of it), so
// the reader takes it in as it would the whole frame.
class LongKissFrame {
public:
    void Add(QByteArrayView escaped);
    // Once every piece was added.
    void Finish();

    bool IsStampFrame() const;
    // Of a stamp frame, the text the whole frame would give its stamp from: the first "UTC" and
    // what stands before it (of a frame without one, its first bytes).
    QByteArrayView StampText() const;
    // Of a data frame, its first LongestFrameHeld bytes, and the header its whole hex holds (as
    // Frame's hexText).
    QByteArrayView Ax25Head() const { return QByteArrayView(head_).sliced(1); }
    QByteArrayView HeaderFound() const { return FoundHeaderText(signatureFound_); }
    // The identity of the data frame, built in key.
    QByteArrayView ReadBytes(QByteArray& key);

private:
    // Takes in the count bytes just unescaped behind the last bytes kept in front of them.
    void Take(qsizetype count);

    QByteArray work_;  // the last bytes taken in, then the bytes of a piece unescaped
    qsizetype kept_ = 0;
    qint64 length_ = 0;  // unescaped, the command byte too
    bool escapePending_ = false;
    QByteArray head_;  // the command byte and the first LongestFrameHeld bytes
    FrameFingerprint fingerprint_;
    std::array<bool, 2> signatureFound_{};  // the beacon's, the OBC frame's
    bool stampFound_ = false;
    QByteArray stampText_;  // from the first "UTC" back as far as a stamp reaches
};

}  // namespace skarvel
