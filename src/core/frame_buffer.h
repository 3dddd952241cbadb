#pragma once

#include "core/channel_catalogue.h"
#include "core/reception_time.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace skarvel {

class TelemetrySink;

// Hex form of the first 16 bytes (AX.25 UI header) of the two frame kinds.
inline constexpr std::string_view BeaconHeader = "86A240404040E0A2B06E96AC9C6103F0";
inline constexpr std::string_view ObcHeader = "86A240404040E0A2B06E96AC9C7F03F0";

// The frame a reader has just loaded. FrameText is always one byte longer than the AX.25
// frame (command byte in front, or a NUL behind); FrameBytes[1] is the frame's first byte
// on every path. The buffer is never cleared: bytes beyond a frame keep earlier frames' bytes.
struct FrameBuffer {
    QByteArray FrameText;
    std::array<std::uint8_t, 256> FrameBytes{};
    QByteArray FrameHex;
    QString FrameTimestamp;
    UtcMilliseconds FrameTime = UnknownTime;  // the time stamp as a number

    int FrameLength() const { return static_cast<int>(FrameText.size()) - 1; }
};

bool IsBeaconFrame(const FrameBuffer& frame);
bool IsObcFrame(const FrameBuffer& frame);
// The table of the frame's kind by the two tests, the beacon test first; none for no telemetry.
std::optional<TableKind> TelemetryTable(const FrameBuffer& frame);

// A frame whose hex would be longer than this is no telemetry of the satellite (a beacon is
// a few hundred bytes): a reader keeps in FrameHex only the signature that hexHolds finds in
// its hex, which is all the frame tests and the log look for, so a giant frame in a hostile
// file costs no hex copy of itself. A reader whose front end shows no frame texts does the
// same for every frame. FrameText must hold the frame: only the signature of a kind whose
// length it has is searched for.
inline constexpr qsizetype LongestHexKept = 64 * 1024;
void KeepSignatureOnly(FrameBuffer& frame, const std::function<bool(std::string_view signature)>& hexHolds);

// "QX7KVN->CQ" from bytes 1..14.
QString AddressLine(const FrameBuffer& frame);
void ShowAddressLine(const FrameBuffer& frame, TelemetrySink& sink);

// Value of the byte run first..last (indices into bytes), least significant byte first.
// Inline, so the field readers' fixed runs unroll: the OBC decoder reads 39 fields a frame.
inline double AssembleLittleEndian(const std::uint8_t* bytes, int first, int last, bool isUnsigned)
{
    double value = bytes[first];
    double weight = 1;
    for (int k = first + 1; k <= last; ++k) {
        weight *= 256;
        if (k == last && !isUnsigned && (bytes[k] & 0x80))
            value += (bytes[k] - 256) * weight;
        else
            value += bytes[k] * weight;
    }
    return value;
}

// Copies count bytes from i on, in frame order, the way the readers hand them on.
template <int Count>
std::array<std::uint8_t, Count> FieldBytes(const FrameBuffer& frame, int i)
{
    assert(i >= 0 && i + Count <= static_cast<int>(frame.FrameBytes.size()));
    std::array<std::uint8_t, Count> bytes{};
    for (int k = 0; k < Count; ++k)
        bytes[k] = frame.FrameBytes[i + k];
    return bytes;
}

// Field readers over FrameBytes; i is 1-based. Inline for the same reason as above.
inline double ReadByte(const FrameBuffer& frame, int i)
{
    return FieldBytes<1>(frame, i)[0];
}

inline double ReadInt16(const FrameBuffer& frame, int i)
{
    const auto bytes = FieldBytes<2>(frame, i);
    return AssembleLittleEndian(bytes.data(), 0, 1, false);
}

inline double ReadUInt16(const FrameBuffer& frame, int i)
{
    const auto bytes = FieldBytes<2>(frame, i);
    return AssembleLittleEndian(bytes.data(), 0, 1, true);
}

inline double ReadUInt32(const FrameBuffer& frame, int i)
{
    const auto bytes = FieldBytes<4>(frame, i);
    return AssembleLittleEndian(bytes.data(), 0, 3, true);
}

inline double ReadFloat32(const FrameBuffer& frame, int i)
{
    const auto bytes = FieldBytes<4>(frame, i);
    const std::uint32_t pattern = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
    return std::bit_cast<float>(pattern);
}

}  // namespace skarvel
