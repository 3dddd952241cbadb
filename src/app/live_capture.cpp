/*
 * Appends each live KISS block to a capture file per UTC day, preceded by a KISS time-stamp frame.
 * The stamp in that frame also becomes the frame buffer's timestamp. The outcome is reported on
 * the sink's status line.
 */
#include "app/live_capture.h"

#include "app/clock.h"
#include "core/frame_buffer.h"
#include "core/kiss.h"
#include "core/telemetry_sink.h"

#include <QDir>
#include <QFile>

namespace skarvel {

namespace {

constexpr char StampCommand = '\x09';

bool WriteAll(QFile& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size();
}

}  // namespace

QString LiveCaptureFilePath(const QString& folder, const Clock& clock)
{
    // left(10) keeps the date part of the UTC stamp, giving one file per UTC day.
    return QDir(folder).filePath(UtcStampText(clock).left(10) + QStringLiteral("_quorrel.kss"));
}

bool WriteStampFrame(QFile& file, FrameBuffer& frame, const Clock& clock)
{
    // The stamp is set before the open check, so the buffer gets a fresh stamp even when nothing
    // can be written.
    frame.FrameTimestamp = UtcStampText(clock) + QStringLiteral(" UTC");
    if (!file.isOpen())
        return false;
    QByteArray stampFrame;
    stampFrame.append(Fend).append(StampCommand).append(frame.FrameTimestamp.toLatin1()).append(Fend);
    return WriteAll(file, stampFrame);
}

void AppendLiveCapture(const QByteArray& liveBlock, const QString& folder, FrameBuffer& frame,
                       const Clock& clock, TelemetrySink& sink)
{
    const QString path = LiveCaptureFilePath(folder, clock);
    // Append never truncates: a day's file is only ever extended.
    QFile file(path);
    bool stored = file.open(QIODevice::WriteOnly | QIODevice::Append);
    const bool stampWritten = WriteStampFrame(file, frame, clock);
    if (stored) {
        // The block follows even after a failed stamp: a frame without its stamp beats a lost frame.
        const bool blockWritten = WriteAll(file, liveBlock);
        // Success needs the stamp, the block and the flush to go through; a failed stamp still
        // reports failure even though the block was written.
        stored = stampWritten && blockWritten && file.flush();
    }
    const QString shownPath = QDir::toNativeSeparators(path);
    if (stored) {
        sink.SetStatus(QStringLiteral("%1 bytes has been added to %2").arg(liveBlock.size()).arg(shownPath));
    } else {
        sink.SetStatus(QStringLiteral("%1 bytes could not be added to %2: %3")
                           .arg(liveBlock.size())
                           .arg(shownPath, file.errorString()));
    }
    file.close();
}

}  // namespace skarvel
