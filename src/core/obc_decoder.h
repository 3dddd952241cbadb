#pragma once

#include "core/frame_buffer.h"
#include "core/record_tables.h"

#include <QByteArrayView>

namespace skarvel {

class TelemetrySink;

inline constexpr int ObcPayloadSize = 92;

// The frame in the buffer (IsObcFrame held) becomes a new ObcTable record. False when the
// table already holds the record limit and the frame was not stored.
bool DecodeObcFrame(FrameBuffer& frame, RecordTables& tables, TelemetrySink& sink);

// The base64 text of the payload in the frame in the buffer: the information field from its
// second byte to the byte before the frame's last.
QByteArrayView ObcBase64Text(const FrameBuffer& frame);

// Channels 29..67 of a record from the payload standing in FrameBytes 1..92.
void FillObcChannels(const FrameBuffer& frame, const WritableValues& values);

}  // namespace skarvel
