#pragma once

#include "core/frame.h"
#include "core/input_limit.h"
#include "core/reception_time.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace skarvel {

class Clock;
class Feedback;

// The day's capture file in folder: the UTC date of the clock's stamp and "_quorrel.kss".
QString LiveCaptureFilePath(const QString& folder, const Clock& clock);
// The same for the day of a moment.
QString LiveCaptureFilePath(const QString& folder, UtcMilliseconds time);

struct CaptureOutcome {
    // The status line's text: the byte count and the file, or the file and the reason it
    // could not be written.
    QString status;
    bool failed = false;
    // The stamp of the time-stamp frame put before the frame, " UTC" behind it; none without a
    // folder.
    std::optional<FrameStamp> stamp;
};

// The daily capture files of a folder. Every live frame is appended, after a time-stamp
// frame, to the file of its UTC day, which is closed again at once, so it is complete on disk
// after every frame. The two are written whole or not at all: a write cut short (a full disk)
// is cut off again, so a file never ends in part of a frame. A file never grows beyond what the readers take in: at
// that bound the day goes on in "_quorrel_2.kss", then "_3", and so on, and the log says so. Without a folder nothing
// is kept.
class LiveCapture {
public:
    explicit LiveCapture(QString folder, qint64 fileLimit = InputFileLimit);

    // Appends a fresh stamp + " UTC" as a KISS time-stamp frame (FEND, 0x09, 27 characters, FEND),
    // then liveBlock, unchanged.
    CaptureOutcome Append(const QByteArray& liveBlock, const Clock& clock, Feedback& sink);

private:
    // The number of the day's file that takes bytes more without passing the bound.
    int FileNumberFor(const QString& dayFile, qint64 bytes) const;

    QString folder_;
    qint64 fileLimit_;
    QString lastFile_;
};

}  // namespace skarvel
