#include "core/frame.h"

#include "core/hex_signature.h"

#include <algorithm>
#include <cstdint>

namespace skarvel {

namespace {

constexpr qsizetype ShortestBeacon = 200;
constexpr qsizetype ObcFrameLength = 141;

QByteArrayView ViewOf(std::string_view text)
{
    return {text.data(), static_cast<qsizetype>(text.size())};
}

bool HexHolds(const Frame& frame, std::string_view header)
{
    if (!frame.hexText)
        return BytesHexHolds(reinterpret_cast<const std::uint8_t*>(frame.ax25.data()), frame.ax25.size(), header);
    // The header nearly always opens the hex: that is tested first, as a search sets up tables.
    const QByteArrayView hex = *frame.hexText;
    return hex.startsWith(ViewOf(header)) || hex.contains(ViewOf(header));
}

// Byte / 2 rounded half to even: an odd byte lands on the even neighbour.
char AddressCharacter(std::uint8_t byte)
{
    int half = byte >> 1;
    if ((byte & 1) && (half & 1))
        ++half;
    return static_cast<char>(half);
}

// An address is six shifted callsign bytes and an SSID byte.
constexpr size_t AddressBytes = 7;

// Writes the callsign of an address, then "-SSID" when the SSID is not 0.
char* WriteAddress(const std::uint8_t* address, char* out)
{
    std::array<char, 6> callsign{};
    for (size_t i = 0; i < callsign.size(); ++i)
        callsign[i] = AddressCharacter(address[i]);
    size_t from = 0;
    size_t to = callsign.size();
    while (from < to && callsign[from] == ' ')
        ++from;
    while (to > from && callsign[to - 1] == ' ')
        --to;
    for (size_t i = from; i < to; ++i)
        *out++ = callsign[i];
    const int ssid = (address[6] & 0x1E) / 2;
    if (ssid > 0) {
        *out++ = '-';
        if (ssid >= 10)
            *out++ = '1';
        *out++ = static_cast<char>('0' + ssid % 10);
    }
    return out;
}

}  // namespace

std::optional<TableKind> TelemetryTable(const Frame& frame)
{
    const qsizetype length = frame.ax25.size();
    if (length >= ShortestBeacon && HexHolds(frame, BeaconHeader))
        return TableKind::Beacon;
    if (length == ObcFrameLength && HexHolds(frame, ObcHeader))
        return TableKind::Obc;
    return std::nullopt;
}

QByteArrayView FoundHeaderText(const std::array<bool, 2>& beaconAndObcFound)
{
    if (beaconAndObcFound[0])
        return ViewOf(BeaconHeader);
    if (beaconAndObcFound[1])
        return ViewOf(ObcHeader);
    return {};
}

QString AddressLine(QByteArrayView ax25)
{
    // Destination first in the frame, source first in the line.
    std::array<std::uint8_t, 2 * AddressBytes> addresses{};
    std::copy_n(ax25.data(), std::min<qsizetype>(ax25.size(), addresses.size()), addresses.begin());
    // Built on the stack: it is shown for every frame stored.
    std::array<char, 24> line;
    char* out = WriteAddress(addresses.data() + AddressBytes, line.data());
    *out++ = '-';
    *out++ = '>';
    out = WriteAddress(addresses.data(), out);
    return QString::fromLatin1(line.data(), out - line.data());
}

}  // namespace skarvel
