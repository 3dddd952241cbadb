#pragma once

#include "core/channel_catalogue.h"
#include "core/reception_time.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

namespace skarvel {

// Hex form of the first 16 bytes (AX.25 UI header) of the two frame kinds.
inline constexpr std::string_view BeaconHeader = "86A240404040E0A2B06E96AC9C6103F0";
inline constexpr std::string_view ObcHeader = "86A240404040E0A2B06E96AC9C7F03F0";

// A reception time stamp: its text as the input wrote it, and the time it gives.
struct FrameStamp {
    QString text;
    UtcMilliseconds time = UnknownTime;
};

// One frame as an input gave it. A view: the bytes and texts belong to whoever made it (a
// reader's buffer, the live link's block), and last as long as they do.
struct Frame {
    QByteArrayView ax25;                 // the AX.25 frame, without the KISS command byte
    UtcMilliseconds time = UnknownTime;  // when it was received
    QStringView stamp;                   // the time stamp as the input wrote it; exports write it so
    QStringView source;                  // the input file it was read from; empty for any other frame
    // Where the frame tests look for the two headers when it is not the upper-case hex of ax25: the
    // hex digits a SatNOGS line wrote the frame in, as written (lower-case digits hold no header),
    // or for a frame longer than a reader holds, the header its whole hex was found to hold.
    std::optional<QByteArrayView> hexText;
    bool live = false;  // received by the live link
};

// The table of the frame's kind, the beacon test first; none for no telemetry of the satellite.
// A beacon has at least 200 bytes and an OBC telemetry frame exactly 141, each with its header
// anywhere in the frame's hex, from an odd digit too.
std::optional<TableKind> TelemetryTable(const Frame& frame);

// The hexText of a frame too long to hold: the first header found in its whole hex, beacon's
// first, or none.
QByteArrayView FoundHeaderText(const std::array<bool, 2>& beaconAndObcFound);

// "QX7KVN->CQ" from the two addresses at the frame's start (bytes it lacks read as 0).
QString AddressLine(QByteArrayView ax25);

}  // namespace skarvel
