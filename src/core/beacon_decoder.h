#pragma once

#include "core/frame_buffer.h"
#include "core/record_tables.h"

#include <QByteArrayView>

namespace skarvel {

class TelemetrySink;

// The frame in the buffer (IsBeaconFrame held) becomes a new BeaconTable record. False when
// the table already holds the record limit and the frame was not stored.
bool DecodeBeaconFrame(const FrameBuffer& frame, RecordTables& tables, TelemetrySink& sink);

// The number at the start of a text after removing blanks ("1.5E2", "&H1F", "12V" gives 12).
double LeadingNumber(QByteArrayView text);

// Degrees C for a 12-bit thermistor divider reading.
double ThermistorCelsius(double x);

}  // namespace skarvel
