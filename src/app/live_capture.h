#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace skarvel {

class Clock;
class TelemetrySink;
struct FrameBuffer;

// The day's capture file in folder: the UTC date of the clock's stamp and "_quorrel.kss".
QString LiveCaptureFilePath(const QString& folder, const Clock& clock);

// Sets FrameTimestamp to a fresh stamp + " UTC"; when file is open, writes that stamp at the
// file's end as a KISS time-stamp frame (FEND, 0x09, 27 characters, FEND). False if not written.
bool WriteStampFrame(QFile& file, FrameBuffer& frame, const Clock& clock);

// Appends a time-stamp frame and then liveBlock, unchanged, to the day's capture file, closing
// the file again so it is complete on disk after every frame. The status line reports the byte
// count, or the file and the reason when it could not be opened or written.
void AppendLiveCapture(const QByteArray& liveBlock, const QString& folder, FrameBuffer& frame,
                       const Clock& clock, TelemetrySink& sink);

}  // namespace skarvel
