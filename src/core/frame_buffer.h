#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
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

    int FrameLength() const { return static_cast<int>(FrameText.size()) - 1; }
};

bool IsBeaconFrame(const FrameBuffer& frame);
bool IsObcFrame(const FrameBuffer& frame);

// "QX7KVN->CQ" from bytes 1..14.
QString AddressLine(const FrameBuffer& frame);
void ShowAddressLine(const FrameBuffer& frame, TelemetrySink& sink);

// Value of the byte run first..last (indices into bytes), least significant byte first.
double AssembleLittleEndian(const std::uint8_t* bytes, int first, int last, bool isUnsigned);

// Field readers over FrameBytes; i is 1-based.
double ReadByte(const FrameBuffer& frame, int i);
double ReadInt16(const FrameBuffer& frame, int i);
double ReadUInt16(const FrameBuffer& frame, int i);
double ReadUInt32(const FrameBuffer& frame, int i);
double ReadFloat32(const FrameBuffer& frame, int i);

}  // namespace skarvel
