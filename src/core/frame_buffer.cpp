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

// Callsign of six shifted bytes from first on, then "-SSID" when the SSID is not 0.
QString AddressText(const FrameBuffer& frame, int first)
{
    QString callsign;
    for (int i = first; i < first + 6; ++i)
        callsign.append(QLatin1Char(AddressCharacter(frame.FrameBytes[i])));
    while (callsign.startsWith(u' '))
        callsign.remove(0, 1);
    while (callsign.endsWith(u' '))
        callsign.chop(1);
    const int ssid = (frame.FrameBytes[first + 6] & 0x1E) / 2;
    if (ssid > 0)
        callsign += u'-' + QString::number(ssid);
    return callsign;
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
    return AddressText(frame, 8) + QStringLiteral("->") + AddressText(frame, 1);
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
    return frame.FrameBytes.at(i);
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
