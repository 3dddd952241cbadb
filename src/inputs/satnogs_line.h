#pragma once

#include "core/frame.h"
#include "inputs/frame_key.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace skarvel {

// A line of a SatNOGS export: characters 1..19 are the time stamp, 20 a separator ("|"), 21 on
// the frame's hex digits.
inline constexpr qsizetype StampLength = 19;
inline constexpr qsizetype HexStart = 20;

// The longest line the reader holds whole: one with the hex of a frame of LongestFrameHeld bytes.
inline constexpr qsizetype LongestSatnogsLineHeld = HexStart + 2 * LongestFrameHeld;

// Whether line is a frame line, "time stamp|hex digits...": what makes a file a SatNOGS export.
bool IsSatnogsFrameLine(QByteArrayView line);

// The record's time stamp: the line's first characters. A stamp that has them already stays.
void TakeLineStamp(QByteArrayView line, FrameStamp& stamp);

// The frame's bytes of the hex groups, two digits each, written at out; a group that is no hex
// pair reads as the hex number it starts with.
void DecodeHexPairs(QByteArrayView hex, char* out);
// A last lone digit's byte.
char LoneDigitByte(char digit);

// A line longer than the reader holds, taken in a piece at a time: it keeps what the duplicate
// test, the frame tests, the decoders and the frame filter look at of a line that long (its stamp, the
// first bytes of its frame, the headers its hex holds, fingerprints of the line and of the
// frame), so the reader takes it in as it would the whole line.
class LongSatnogsLine {
public:
    // The line's bytes in order, without its line end.
    void Add(QByteArrayView text);
    // Once every piece was added.
    void Finish();

    // Whether the two lines are the same: of the same length and fingerprint.
    bool SameAs(const LongSatnogsLine& other) const;
    bool IsFrameLine() const { return IsSatnogsFrameLine(start_); }

    // The line's start, which holds its stamp.
    QByteArrayView Start() const { return start_; }
    // Its frame's first LongestFrameHeld bytes, and the header the frame's hex holds (as Frame's
    // hexText).
    QByteArrayView Ax25Head() const { return head_; }
    QByteArrayView HeaderFound() const { return FoundHeaderText(signatureFound_); }
    // The identity of the frame, built in key.
    QByteArrayView ReadBytes(QByteArray& key);

private:
    void AddHex(QByteArrayView hex);
    void AddFrameBytes(QByteArrayView bytes);

    qint64 length_ = 0;
    QByteArray start_;  // the stamp, the separator and the first hex digit
    FrameFingerprint lineFingerprint_;
    QByteArray lineKey_;  // the line's fingerprint, once finished
    bool digitPending_ = false;
    char pendingDigit_ = 0;
    QByteArray hexSeam_;  // the last hex digits added, as many as a signature has less one
    std::array<bool, 2> signatureFound_{};
    QByteArray decoded_;  // the bytes of a piece's hex
    QByteArray head_;     // the frame's first LongestFrameHeld bytes
    FrameFingerprint frameFingerprint_;
};

}  // namespace skarvel
