#include "forward/forward_spool.h"

#include "forward/spool_record.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace skarvel {

namespace {

// Done records and sent frames are rewritten away once they outweigh what waits, and this.
constexpr qint64 RewriteAbove = 1024 * 1024;

}  // namespace

ForwardSpool::ForwardSpool(QString path, qsizetype limit) : path_(std::move(path)), limit_(limit), file_(path_) {}

ForwardSpool::~ForwardSpool()
{
    if (lockDescriptor_ >= 0)
        ::close(lockDescriptor_);
}

QString ForwardSpool::Open()
{
    const QString shown = QDir::toNativeSeparators(path_);
    const QByteArray lockPath = QFile::encodeName(path_ + QStringLiteral(".lock"));
    lockDescriptor_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockDescriptor_ < 0 || ::flock(lockDescriptor_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        return error == EWOULDBLOCK
            ? shown + QStringLiteral(" is in use by another running program")
            : shown + QStringLiteral(" cannot be locked: ") + QString::fromLocal8Bit(std::strerror(error));
    }
    // Unbuffered: every record reaches the system as it is written, and reads see them all.
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return shown + QStringLiteral(" cannot be opened: ") + file_.errorString();
    if (const QString problem = ReadBack(); !problem.isEmpty())
        return shown + problem;
    return {};
}

QString ForwardSpool::ReadBack()
{
    const QByteArray start = file_.read(SpoolHeader.size());
    // A header cut short is a spool whose creation was cut short.
    if (start.size() < SpoolHeader.size() && SpoolHeader.startsWith(start)) {
        if (!StartAfresh())
            return QStringLiteral(" cannot be written: ") + file_.errorString();
        return {};
    }
    if (start != SpoolHeader)
        return QStringLiteral(" is no forwarding spool; it is left as it is");

    fileSize_ = file_.size();
    qint64 offset = SpoolHeader.size();
    while (offset < fileSize_) {
        file_.seek(offset);
        const QByteArray prefix = file_.read(SpoolRecordPrefix);
        const std::optional<qsizetype> size = SpoolRecordSize(prefix);
        if (!size || offset + *size > fileSize_)
            break;
        file_.seek(offset);
        const std::optional<SpoolRecord> record = DecodeSpoolRecord(file_.read(*size));
        if (!record)
            break;
        if (record->kind == SpoolRecordKind::Frame) {
            waiting_.push_back({record->sequence, offset, *size});
            waitingBytes_ += *size;
            nextSequence_ = std::max(nextSequence_, record->sequence + 1);
        } else {
            while (!waiting_.empty() && waiting_.front().sequence <= record->sequence) {
                waitingBytes_ -= waiting_.front().size;
                waiting_.pop_front();
            }
        }
        offset += *size;
    }
    // What follows the last whole record was being written when the program stopped.
    unfinishedBytes_ = fileSize_ - offset;
    if (unfinishedBytes_ > 0) {
        if (!file_.resize(offset) || !Sync())
            return QStringLiteral(" cannot be written: ") + file_.errorString();
        fileSize_ = offset;
    }
    if (waiting_.empty() && fileSize_ > SpoolHeader.size() && !CutBackToHeader())
        return QStringLiteral(" cannot be written: ") + file_.errorString();
    return {};
}

ForwardSpool::Stored ForwardSpool::Append(QByteArrayView ax25, UtcMilliseconds time)
{
    if (Waiting() >= limit_)
        return Stored::Full;
    const QByteArray record = EncodeSpoolRecord({SpoolRecordKind::Frame, nextSequence_, time, ax25.toByteArray()});
    const qint64 offset = fileSize_;
    if (!AppendRecord(record))
        return Stored::Failed;
    waiting_.push_back({nextSequence_++, offset, record.size()});
    waitingBytes_ += record.size();
    return Stored::Yes;
}

bool ForwardSpool::Sync()
{
    return ::fsync(file_.handle()) == 0;
}

std::optional<SpooledFrame> ForwardSpool::Front()
{
    if (waiting_.empty())
        return std::nullopt;
    const std::optional<SpoolRecord> record = DecodeSpoolRecord(RecordBytes(waiting_.front()));
    if (!record)
        return std::nullopt;
    return SpooledFrame{record->time, record->ax25};
}

bool ForwardSpool::PopFront()
{
    if (waiting_.empty())
        return true;
    const Entry done = waiting_.front();
    if (!AppendRecord(EncodeSpoolRecord({SpoolRecordKind::Done, done.sequence, UnknownTime, {}})) || !Sync())
        return false;
    waiting_.pop_front();
    waitingBytes_ -= done.size;
    // Housekeeping only: a spool that could not be shrunk is still right, and is tried again.
    const qint64 doneBytes = fileSize_ - SpoolHeader.size() - waitingBytes_;
    if (waiting_.empty())
        CutBackToHeader();
    else if (doneBytes > std::max(waitingBytes_, RewriteAbove))
        Rewrite();
    return true;
}

bool ForwardSpool::AppendRecord(const QByteArray& record)
{
    file_.seek(fileSize_);
    if (file_.write(record) == record.size()) {
        fileSize_ += record.size();
        return true;
    }
    // A record cut short by a full disk would hide every later one: take it back.
    file_.resize(fileSize_);
    return false;
}

bool ForwardSpool::StartAfresh()
{
    if (!file_.resize(0) || !file_.seek(0) || file_.write(SpoolHeader.data(), SpoolHeader.size()) != SpoolHeader.size())
        return false;
    fileSize_ = SpoolHeader.size();
    return Sync();
}

bool ForwardSpool::CutBackToHeader()
{
    // One truncation: before it the file holds the frames and their done marks, after it
    // none, and either reads back to no frame waiting.
    if (!file_.resize(SpoolHeader.size()))
        return false;
    fileSize_ = SpoolHeader.size();
    return Sync();
}

bool ForwardSpool::Rewrite()
{
    QSaveFile next(path_);
    if (!next.open(QIODevice::WriteOnly))
        return false;
    next.write(SpoolHeader.data(), SpoolHeader.size());
    std::deque<Entry> moved;
    qint64 offset = SpoolHeader.size();
    for (const Entry& frame : waiting_) {
        const QByteArray bytes = RecordBytes(frame);
        if (bytes.size() != frame.size)
            return false;
        next.write(bytes);
        moved.push_back({frame.sequence, offset, frame.size});
        offset += frame.size;
    }
    // The old file stays whole until the new one replaces it, complete and on the disk.
    if (!next.commit())
        return false;
    file_.close();
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    waiting_ = std::move(moved);
    fileSize_ = offset;
    return true;
}

QByteArray ForwardSpool::RecordBytes(const Entry& frame)
{
    file_.seek(frame.offset);
    return file_.read(frame.size);
}

}  // namespace skarvel
