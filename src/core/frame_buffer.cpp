#include "core/frame_buffer.h"

#include "core/telemetry_sink.h"

#include <utility>

namespace skarvel {

namespace {

// The header may stand anywhere in the hex, but nearly always opens it: that is tested first,
// as a search sets up tables for every frame.
bool HexHolds(const QByteArray& hex, std::string_view header)
{
    const QByteArrayView view(header.data(), static_cast<qsizetype>(header.size()));
    return hex.startsWith(view) || hex.contains(view);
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

bool HasBeaconLength(const FrameBuffer& frame)
{
    return frame.FrameText.size() > 200;
}

bool HasObcLength(const FrameBuffer& frame)
{
    return frame.FrameText.size() == 142;
}

}  // namespace

bool IsBeaconFrame(const FrameBuffer& frame)
{
    return HasBeaconLength(frame) && HexHolds(frame.FrameHex, BeaconHeader);
}

bool IsObcFrame(const FrameBuffer& frame)
{
    return HasObcLength(frame) && HexHolds(frame.FrameHex, ObcHeader);
}

std::optional<TableKind> TelemetryTable(const FrameBuffer& frame)
{
    if (IsBeaconFrame(frame))
        return TableKind::Beacon;
    if (IsObcFrame(frame))
        return TableKind::Obc;
    return std::nullopt;
}

void KeepSignatureOnly(FrameBuffer& frame, const std::function<bool(std::string_view signature)>& hexHolds)
{
    // Emptied, not cleared: its allocation serves the next frame.
    frame.FrameHex.resize(0);
    // A signature counts only in a frame of its kind's length: the other is not searched.
    const std::pair<std::string_view, bool> candidates[] = {{BeaconHeader, HasBeaconLength(frame)},
                                                            {ObcHeader, HasObcLength(frame)}};
    for (const auto& [signature, fits] : candidates) {
        if (fits && hexHolds(signature)) {
            frame.FrameHex.append(signature.data(), static_cast<qsizetype>(signature.size()));
            return;
        }
    }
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
    if (sink.ShowsFrameTexts())
        sink.ShowAddressLine(AddressLine(frame));
}

}  // namespace skarvel
