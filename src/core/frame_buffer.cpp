#include "core/frame_buffer.h"

#include "core/telemetry_sink.h"

#include <bit>
#include <cassert>

namespace skarvel {

namespace {

QByteArrayView HeaderView(std::string_view header)
{
    return QByteArrayView(header.data(), static_cast<qsizetype>(header.size()));
}

// Byte / 2 rounded half to even: an odd byte lands on the even neighbour.
char AddressCharacter(std::uint8_t byte)
{
    int half = byte >> 1;
    if ((byte & 1) && (half & 1))
        ++half;
    return static_cast<char>(half);
}

// Writes the callsign of six shifted bytes from first on, then "-SSID" when the SSID is not 0.
char* WriteAddress(const FrameBuffer& frame, int first, char* out)
{
    std::array<char, 6> callsign{};
    for (int i = 0; i < 6; ++i)
        callsign[i] = AddressCharacter(frame.FrameBytes[first + i]);
    int from = 0;
    int to = 6;
    while (from < to && callsign[from] == ' ')
        ++from;
    while (to > from && callsign[to - 1] == ' ')
        --to;
    for (int i = from; i < to; ++i)
        *out++ = callsign[i];
    const int ssid = (frame.FrameBytes[first + 6] & 0x1E) / 2;
    if (ssid > 0) {
        *out++ = '-';
        if (ssid >= 10)
            *out++ = '1';
        *out++ = static_cast<char>('0' + ssid % 10);
    }
    return out;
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

}  // namespace

bool IsBeaconFrame(const FrameBuffer& frame)
{
    return frame.FrameText.size() > 200 && frame.FrameHex.contains(HeaderView(BeaconHeader));
}

bool IsObcFrame(const FrameBuffer& frame)
{
    return frame.FrameText.size() == 142 && frame.FrameHex.contains(HeaderView(ObcHeader));
}

QString AddressLine(const FrameBuffer& frame)
{
    // Built on the stack: both decoders show it for every frame.
    std::array<char, 24> line;
    char* out = WriteAddress(frame, 8, line.data());
    *out++ = '-';
    *out++ = '>';
    out = WriteAddress(frame, 1, out);
    return QString::fromLatin1(line.data(), out - line.data());
}

void ShowAddressLine(const FrameBuffer& frame, TelemetrySink& sink)
{
    sink.ShowAddressLine(AddressLine(frame));
}

double AssembleLittleEndian(const std::uint8_t* bytes, int first, int last, bool isUnsigned)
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

double ReadByte(const FrameBuffer& frame, int i)
{
    return FieldBytes<1>(frame, i)[0];
}

double ReadInt16(const FrameBuffer& frame, int i)
{
    const auto bytes = FieldBytes<2>(frame, i);
    return AssembleLittleEndian(bytes.data(), 0, 1, false);
}

double ReadUInt16(const FrameBuffer& frame, int i)
{
    const auto bytes = FieldBytes<2>(frame, i);
    return AssembleLittleEndian(bytes.data(), 0, 1, true);
}

double ReadUInt32(const FrameBuffer& frame, int i)
{
    const auto bytes = FieldBytes<4>(frame, i);
    return AssembleLittleEndian(bytes.data(), 0, 3, true);
}

double ReadFloat32(const FrameBuffer& frame, int i)
{
    const auto bytes = FieldBytes<4>(frame, i);
    const std::uint32_t pattern = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
    return std::bit_cast<float>(pattern);
}

}  // namespace skarvel
