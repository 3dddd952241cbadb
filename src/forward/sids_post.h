#pragma once

#include "core/reception_time.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace skarvel {

struct SidsStation;

// The satellite's own frames: the AX.25 source address is its callsign, whatever the SSID.
// A TNC on its frequency also hears stations on the ground; those are not its telemetry.
bool IsSatelliteFrame(QByteArrayView ax25);

// Degrees as the Simple Downlink Share Convention writes them: three decimals and the
// hemisphere, "52.520N", "13.400E", "33.900S", "70.250W".
QString LatitudeText(double degrees);
QString LongitudeText(double degrees);

// The body of the one POST that shares a frame with a SiDS server (SatNOGS DB and others),
// application/x-www-form-urlencoded: noradID, source, timestamp (ISO 8601 UTC with
// milliseconds), frame (upper-case hex of the AX.25 frame), locator=longLat, longitude,
// latitude and version.
QByteArray SidsPostBody(const SidsStation& station, QByteArrayView ax25, UtcMilliseconds time);

}  // namespace skarvel
