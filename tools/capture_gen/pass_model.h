#pragma once

#include "telemetry_frames.h"

#include <QByteArray>
#include <QDateTime>

#include <vector>

namespace skarvel::capturegen {

// The time a pass takes to cross the sky.
inline constexpr int PassSeconds = 720;

// A pass as a ground station hears it: beacon and OBC frames taking turns at a fixed
// interval, with telemetry that drifts and rotates smoothly, so a chart looks like data.
struct PassSettings {
    int beacons = 36;
    int obcFrames = 36;
    QDateTime start;  // UTC
    int intervalMilliseconds = 10000;
};

struct PassFrame {
    QDateTime utc;     // with milliseconds
    QByteArray frame;  // the AX.25 frame, header to the end of the information field
};

// Beacon fields and OBC payload for a moment seconds into the pass; index counts the frames
// of that kind so far (packet counters grow with it), upBefore the seconds the satellite was
// up before the pass (a later pass of a mission), which its uptimes add.
BeaconFields BeaconFieldsAt(double seconds, int index, std::uint32_t upBefore = 0);
ObcPayload ObcPayloadAt(double seconds, std::uint32_t unixSeconds, int index, std::uint32_t upBefore = 0);

// The frames in time order.
std::vector<PassFrame> SimulatePass(const PassSettings& settings);

// Which time-stamp frames a capture carries: text stamps only, as the live capture writes
// them, or text and 8-byte stamps taking turns.
enum class StampKinds { Mixed, TextOnly };

// A KISS capture of the frames, each after its own time-stamp frame.
QByteArray KissCapture(const std::vector<PassFrame>& frames, StampKinds stamps = StampKinds::Mixed);
// A SatNOGS export of the frames, newest line first as the database lists them.
QByteArray SatnogsExport(const std::vector<PassFrame>& frames);

}  // namespace skarvel::capturegen
