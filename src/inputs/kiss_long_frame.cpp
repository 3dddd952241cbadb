/*
 * Unescapes a KISS frame too long to hold whole, one piece at a time, and keeps only what later
 * checks need. Add turns each escaped piece into plain bytes in work_, behind the bytes kept from
 * the piece before. Take folds those bytes into the head and the fingerprint, and into either the
 * stamp search or the header search, then keeps the tail for the next seam. An FESC that ends a
 * piece waits in escapePending_, so Finish must follow the last Add before any result is read.
 */
#include "inputs/kiss_long_frame.h"

#include "core/hex_signature.h"
#include "core/kiss.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace skarvel {

namespace {

// A stamp's text is the 24 characters before "UTC" and "UTC" itself; a signature found from an
// odd digit covers 17 bytes. The bytes kept from one piece to the next cover both across a seam.
constexpr qsizetype StampReach = 24;
constexpr qsizetype KeptBytes = StampReach + 2;

constexpr std::array<std::string_view, 2> Signatures = {BeaconHeader, ObcHeader};

}  // namespace

void LongKissFrame::Add(QByteArrayView escaped)
{
    // The extra byte covers a pending FESC followed by an ordinary byte: both the FESC and that
    // byte come out, which is one byte more than the piece holds.
    work_.resize(kept_ + escaped.size() + 1);
    char* out = work_.data() + kept_;
    const char* at = escaped.data();
    const char* const end = at + escaped.size();
    // KISS unescaping in one pass: FESC TFEND is FEND, FESC TFESC is FESC, any other FESC stays.
    const auto afterEscape = [&] {
        if (*at == Tfend || *at == Tfesc)
            *out++ = *at++ == Tfend ? Fend : Fesc;
        else
            *out++ = Fesc;
    };
    if (escapePending_ && at < end) {
        escapePending_ = false;
        afterEscape();
    }
    while (at < end) {
        const auto* escape = static_cast<const char*>(std::memchr(at, Fesc, static_cast<size_t>(end - at)));
        const char* const stop = escape ? escape : end;
        std::memcpy(out, at, static_cast<size_t>(stop - at));
        out += stop - at;
        at = stop;
        if (!escape)
            break;
        if (++at == end)
            escapePending_ = true;
        else
            afterEscape();
    }
    Take(out - (work_.data() + kept_));
}

void LongKissFrame::Take(qsizetype count)
{
    const QByteArrayView fresh(work_.constData() + kept_, count);
    const qint64 freshStart = length_;
    length_ += count;
    // head_ stops growing at LongestFrameHeld + 1 bytes, counting the command byte.
    if (head_.size() <= LongestFrameHeld)
        head_.append(fresh.first(std::min<qsizetype>(count, LongestFrameHeld + 1 - head_.size())));
    // The fingerprint is of the frame after its command byte.
    fingerprint_.Add(freshStart == 0 ? fresh.sliced(std::min<qsizetype>(count, 1)) : fresh);

    const QByteArrayView seen(work_.constData(), kept_ + count);
    if (IsStampFrame()) {
        const auto utc = stampFound_ ? std::string_view::npos
                                     : std::string_view(seen.data(), static_cast<size_t>(seen.size())).find("UTC");
        if (utc != std::string_view::npos) {
            // Example: "UTC" at 30 gives from 6 and the 27 bytes 6 to 32; "UTC" at 10 makes the
            // text start at 0.
            const auto from =
                static_cast<qsizetype>(utc) - std::min<qsizetype>(static_cast<qsizetype>(utc), StampReach);
            stampText_ = seen.sliced(from, static_cast<qsizetype>(utc) + 3 - from).toByteArray();
            stampFound_ = true;
        }
    } else {
        // seen starts at the frame's first byte only while every byte taken so far is still kept.
        // Only then is its command byte left out of the header search.
        const QByteArrayView frameBytes =
            freshStart - kept_ == 0 ? seen.sliced(std::min<qsizetype>(seen.size(), 1)) : seen;
        for (size_t k = 0; k < Signatures.size(); ++k) {
            if (!signatureFound_[k])
                signatureFound_[k] = BytesHexHolds(reinterpret_cast<const std::uint8_t*>(frameBytes.data()),
                                                   frameBytes.size(), Signatures[k]);
        }
    }
    // At most KeptBytes are carried over, so work_ does not grow with the frame.
    kept_ = std::min(KeptBytes, seen.size());
    std::memmove(work_.data(), seen.data() + seen.size() - kept_, static_cast<size_t>(kept_));
}

void LongKissFrame::Finish()
{
    // A frame that ends in a lone FESC keeps that byte, as any other unpaired FESC does.
    if (escapePending_) {
        escapePending_ = false;
        work_.resize(kept_ + 1);
        work_[kept_] = Fesc;
        Take(1);
    }
}

QByteArrayView LongKissFrame::StampText() const
{
    return stampFound_ ? stampText_ : head_;
}

bool LongKissFrame::IsStampFrame() const
{
    return !head_.isEmpty() && head_.front() == StampCommand;
}

QByteArrayView LongKissFrame::ReadBytes(QByteArray& key)
{
    // The command byte is head_'s first byte, so the frame's own bytes start after it.
    return LongFrameReadBytes(QByteArrayView(head_).sliced(1), fingerprint_, key);
}

}  // namespace skarvel
