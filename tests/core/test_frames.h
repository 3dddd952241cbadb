#pragma once

#include "core/frame_buffer.h"
#include "core/telemetry_sink.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace skarvel::testing {

inline const QString DefaultTimestamp = QStringLiteral("2022-08-30 14:10:20.125");

// The frame as the KISS file reader loads it: a command byte in front, upper-case hex of the frame.
FrameBuffer LoadedFrame(const QByteArray& frame, const QString& timestamp = DefaultTimestamp);

// A beacon frame: header, the first information byte, then the fields joined by commas. Blanks
// after the last field bring it to the beacon's minimum of 200 bytes; numbers ignore them.
QByteArray BeaconFrame(const QByteArrayList& fields);

// Fields 0..count-1 each holding its own number plus 1000, so a value tells its field.
QByteArrayList NumberedFields(int count);

// An OBC frame: header, base64 of the payload (124 characters for 92 bytes), and the
// information field's last byte.
QByteArray ObcFrame(const QByteArray& payload);

// Payload of 92 zero bytes with the given bytes placed at a 1-based position.
QByteArray ObcPayload(int position = 1, const QByteArray& bytes = {});

// Records what the decoders tell the window.
struct RecordingSink : TelemetrySink {
    QStringList addressLines;
    int appended = 0;
    void ShowAddressLine(const QString& line) override { addressLines << line; }
    void RecordAppended(TableKind, int) override { ++appended; }
};

}  // namespace skarvel::testing
