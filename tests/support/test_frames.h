#pragma once

#include "core/frame.h"
#include "core/kiss.h"
#include "core/record_store.h"
#include "core/record_tables.h"

#include "telemetry_frames.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// Frames for the tests and benchmarks, built with the capture generator's code so they
// carry the satellite's own headers and layouts.
namespace skarvel::test {

class RecordingSink;

inline const QString DefaultTimestamp = QStringLiteral("2022-08-30 14:10:20.125");

// A frame of a capture with a time stamp text (its time unknown); a view of ax25 and timestamp.
Frame CaptureFrame(QByteArrayView ax25, const QString& timestamp = DefaultTimestamp);
// The frame decoded and stored as the readers do, the sink hearing what the streams tell.
StoreOutcome DecodeAndStore(QByteArrayView ax25, RecordTables& tables, RecordingSink& sink,
                            const QString& timestamp = DefaultTimestamp);

// A beacon frame of free comma fields; blanks after the last field bring it to the beacon's
// minimum of 200 bytes, and numbers ignore them.
QByteArray BeaconFrame(const QByteArrayList& fields);

// Fields 0..count-1 each holding its own number plus 1000, so a value tells its field.
QByteArrayList NumberedFields(int count);

// A payload of zero bytes with the given bytes placed at a 1-based position.
capturegen::ObcPayload ObcPayloadWith(int position = 1, const QByteArray& bytes = {});
QByteArray PayloadBytes(const capturegen::ObcPayload& payload);

// The values the decoders make of a frame read on its own, to hold another reading path against.
std::array<double, ChannelCount> DecodedValues(const QByteArray& frame);

// Frames of a simulated pass, ten seconds apart.
QByteArray PassBeaconFrame(int index = 0);
QByteArray PassObcFrame(int index = 0);
// The same OBC frame with its closing byte, which the decoder ignores, set to one that KISS
// escapes, so the frame cannot cross a link unescaped.
QByteArray EscapedObcFrame(int index, char closing = Fend);

}  // namespace skarvel::test
