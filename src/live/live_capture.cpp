#include "live/live_capture.h"

#include "core/clock.h"
#include "core/feedback.h"
#include "core/kiss.h"
#include "core/whole_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace skarvel {

namespace {

// FEND, command byte, the 27 characters of the stamp, FEND.
constexpr qint64 StampFrameBytes = 30;

// A stamp as a time-stamp frame.
QByteArray StampFrame(const FrameStamp& stamp)
{
    QByteArray stampFrame;
    stampFrame.append(Fend).append(StampCommand).append(stamp.text.toLatin1()).append(Fend);
    return stampFrame;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Appends bytes at the file's end whole or not at all; empty, or the system's reason why not.
QString AppendWhole(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return SystemReason(errno);
    int error = WriteWhole(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? QString() : SystemReason(error);
}

// The n-th file of a day: the day's own name, then "_2", "_3", ... before ".kss".
QString NumberedFile(const QString& dayFile, int n)
{
    if (n == 1)
        return dayFile;
    return dayFile.chopped(4) + u'_' + QString::number(n) + u".kss"_qs;
}

// The capture file of a day, its date written "2022-08-30".
QString DayFile(const QString& folder, const QString& date)
{
    return QDir(folder).filePath(date + QStringLiteral("_quorrel.kss"));
}

}  // namespace

QString LiveCaptureFilePath(const QString& folder, const Clock& clock)
{
    return DayFile(folder, UtcStampText(clock).left(10));
}

QString LiveCaptureFilePath(const QString& folder, UtcMilliseconds time)
{
    return DayFile(folder, IsoUtcText(time).left(10));
}

LiveCapture::LiveCapture(QString folder, qint64 fileLimit) : folder_(std::move(folder)), fileLimit_(fileLimit) {}

int LiveCapture::FileNumberFor(const QString& dayFile, qint64 bytes) const
{
    // The day goes on in its last file as long as that has room.
    int last = 1;
    while (QFileInfo::exists(NumberedFile(dayFile, last + 1)))
        ++last;
    return QFileInfo(NumberedFile(dayFile, last)).size() + bytes <= fileLimit_ ? last : last + 1;
}

CaptureOutcome LiveCapture::Append(const QByteArray& liveBlock, const Clock& clock, Feedback& sink)
{
    if (folder_.isEmpty())
        return {};
    const QString dayFile = LiveCaptureFilePath(folder_, clock);
    const int number = FileNumberFor(dayFile, StampFrameBytes + liveBlock.size());
    const QString path = NumberedFile(dayFile, number);
    if (number > 1 && path != lastFile_) {
        sink.LogLine(
            QStringLiteral("%1 has reached the size the readers take; reception goes on in %2")
                .arg(QDir::toNativeSeparators(NumberedFile(dayFile, number - 1)), QDir::toNativeSeparators(path)));
    }
    lastFile_ = path;

    const UtcStamp now = UtcStampNow(clock);
    FrameStamp stamp{now.text + QStringLiteral(" UTC"), now.time};
    const QString problem = AppendWhole(path, StampFrame(stamp) + liveBlock);
    const QString shownPath = QDir::toNativeSeparators(path);
    if (problem.isEmpty())
        return {QStringLiteral("%1 bytes has been added to %2").arg(liveBlock.size()).arg(shownPath), false,
                std::move(stamp)};
    return {QStringLiteral("%1 bytes could not be added to %2: %3").arg(liveBlock.size()).arg(shownPath, problem), true,
            std::move(stamp)};
}

}  // namespace skarvel
