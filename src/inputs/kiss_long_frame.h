#pragma once

#include "inputs/frame_key.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace skarvel {

struct FrameBuffer;

// The escaped bytes between two FENDs beyond which the KISS reader holds no frame whole: every
// frame of up to LongestFrameHeld bytes fits, all of whose bytes KISS may have escaped.
inline constexpr qsizetype LongestKissFrameHeld = 2 * (LongestFrameHeld + 1);

// A KISS frame longer than the reader holds, taken in a piece of its escaped bytes at a time: it
// keeps what the frame tests, the decoders and FrameRead look at of a frame that long (its first
// bytes, the signatures its hex holds, a stamp frame's first stamp, the fingerprint of all of
// it), so the reader loads the frame buffer as it would with the whole frame.
class LongKissFrame {
public:
    void Add(QByteArrayView escaped);

    // The frame buffer as the whole frame would load it, once every piece was added: the text of
    // a stamp frame, or a data frame's bytes with the signature its hex holds.
    void LoadInto(FrameBuffer& frame);
    bool IsStampFrame() const;
    // What FrameRead is given for the data frame, built in key.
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
