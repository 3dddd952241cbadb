/*
 * Parses SatNOGS export lines: stamps, hex pairs, and lines too long to hold. LongSatnogsLine
 * takes such a line piece by piece. Add splits off the line start (stamp, separator, first hex
 * digit) and passes the hex on. AddHex looks for the two header signatures, also across piece
 * seams, and decodes pairs, carrying an odd digit into the next piece. AddFrameBytes keeps the
 * frame's head and fingerprint. Finish must follow the last Add before SameAs compares keys.
 */
#include "inputs/satnogs_line.h"

#include "core/frame.h"
#include "core/hex_text.h"
#include "core/reception_time.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace skarvel {

namespace {

// The order matches signatureFound_, whose flags FoundHeaderText reads by index.
constexpr std::array<std::string_view, 2> Signatures = {BeaconHeader, ObcHeader};
constexpr qsizetype SignatureLength = 32;

// HexTextValue of a group of one or two characters.
char GroupByte(QByteArrayView group)
{
    return static_cast<char>(HexTextValue(group));
}

bool HexTextHolds(QByteArrayView hex, std::string_view signature)
{
    return hex.contains(QByteArrayView(signature.data(), static_cast<qsizetype>(signature.size())));
}

}  // namespace

bool IsSatnogsFrameLine(QByteArrayView line)
{
    // The size test makes both indices valid, since StampLength is below HexStart. HexDigitValues
    // is negative for a non-hex character.
    return line.size() > HexStart && line[StampLength] == '|'
        && HexDigitValues[static_cast<std::uint8_t>(line[HexStart])] >= 0;
}

void TakeLineStamp(QByteArrayView line, FrameStamp& stamp)
{
    // A line shorter than a stamp gives a shorter stamp text.
    const QLatin1StringView text(line.first(std::min(line.size(), StampLength)));
    // Lines of one pass often share a stamp; keeping the shared text saves a copy per record.
    if (stamp.text != text) {
        stamp.text = text.toString();
        stamp.time = UtcMillisecondsFromStamp(QByteArrayView(text.data(), text.size()));
    }
}

void DecodeHexPairs(QByteArrayView hex, char* out)
{
    // Two hex digits, the usual group, are read here directly: every byte of every line is one.
    const auto* digits = reinterpret_cast<const std::uint8_t*>(hex.data());
    const qsizetype pairs = hex.size() / 2;
    for (qsizetype k = 0; k < pairs; ++k) {
        // OR-ing the two values is negative if either is, so the fast path takes only true pairs.
        // Example: "4F" gives 4*16+15 = 79.
        const int high = HexDigitValues[digits[2 * k]];
        const int low = HexDigitValues[digits[2 * k + 1]];
        *out++ = (high | low) >= 0 ? static_cast<char>(high * 16 + low) : GroupByte(hex.sliced(2 * k, 2));
    }
}

char LoneDigitByte(char digit)
{
    return GroupByte(QByteArrayView(&digit, 1));
}

void LongSatnogsLine::Add(QByteArrayView text)
{
    length_ += text.size();
    lineFingerprint_.Add(text);
    // Example: with start_ empty and a 25-character piece, taken = 21 and hexFrom = 20. So the hex
    // starts at the piece's index 20, and its first digit also stays in start_.
    if (start_.size() <= HexStart) {
        const qsizetype taken = std::min(text.size(), HexStart + 1 - start_.size());
        const qsizetype before = start_.size();
        start_.append(text.first(taken));
        const qsizetype hexFrom = std::max<qsizetype>(0, HexStart - before);
        text = text.sliced(std::min(text.size(), hexFrom));
    }
    AddHex(text);
}

void LongSatnogsLine::AddHex(QByteArrayView hex)
{
    if (hex.isEmpty())
        return;
    // A signature may also stand across the seam between the last piece and this one.
    const QByteArray seam = hexSeam_ + hex.first(std::min(hex.size(), SignatureLength - 1)).toByteArray();
    for (size_t k = 0; k < Signatures.size(); ++k)
        signatureFound_[k] =
            signatureFound_[k] || HexTextHolds(seam, Signatures[k]) || HexTextHolds(hex, Signatures[k]);
    // A piece shorter than the seam keeps older digits at the seam's front.
    hexSeam_ = hex.size() >= SignatureLength - 1 ? hex.last(SignatureLength - 1).toByteArray()
                                                 : seam.last(std::min(seam.size(), SignatureLength - 1));

    // (size+1)/2 leaves room for the pending digit's pair as well as this piece's pairs.
    decoded_.resize((hex.size() + 1) / 2);
    char* out = decoded_.data();
    // Example: a piece ending "A" and the next starting "B" give the byte 0xAB.
    if (digitPending_) {
        const char pair[2] = {pendingDigit_, hex.front()};
        DecodeHexPairs(QByteArrayView(pair, 2), out++);
        hex = hex.sliced(1);
        digitPending_ = false;
    }
    DecodeHexPairs(hex, out);
    out += hex.size() / 2;
    if (hex.size() % 2 != 0) {
        digitPending_ = true;
        pendingDigit_ = hex.back();
    }
    // The length is taken from out, so a digit held back as pending is not counted yet.
    AddFrameBytes(QByteArrayView(decoded_.constData(), out - decoded_.constData()));
}

void LongSatnogsLine::AddFrameBytes(QByteArrayView bytes)
{
    if (head_.size() < LongestFrameHeld)
        head_.append(bytes.first(std::min(bytes.size(), LongestFrameHeld - head_.size())));
    frameFingerprint_.Add(bytes);
}

void LongSatnogsLine::Finish()
{
    if (digitPending_) {
        digitPending_ = false;
        // A line with an odd number of hex digits ends with one byte read from its last digit
        // alone.
        const char byte = LoneDigitByte(pendingDigit_);
        AddFrameBytes(QByteArrayView(&byte, 1));
    }
    lineFingerprint_.AppendTo(lineKey_);
}

bool LongSatnogsLine::SameAs(const LongSatnogsLine& other) const
{
    // Lines differing in length are told apart before the keys are compared.
    return length_ == other.length_ && lineKey_ == other.lineKey_;
}

QByteArrayView LongSatnogsLine::ReadBytes(QByteArray& key)
{
    return LongFrameReadBytes(head_, frameFingerprint_, key);
}

}  // namespace skarvel
