#include "core/frame_spool.h"

#include "core/spool_file.h"
#include "core/spool_record.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skarvel {

namespace {

// Done records and sent frames are rewritten away once they outweigh what waits, and this.
constexpr qint64 RewriteAbove = 1024 * 1024;

}  // namespace

FrameSpool::FrameSpool(QString path, qsizetype limit, SpoolKind kind)
    : path_(std::move(path)), limit_(limit), kind_(kind)
{
}

FrameSpool::~FrameSpool()
{
    if (lockDescriptor_ >= 0)
        ::close(lockDescriptor_);
}

QString FrameSpool::Open()
{
    const OpenedSpoolFile lock = OpenSpoolFile(path_ + QStringLiteral(".lock"));
    if (lock.descriptor < 0)
        return QStringLiteral("the spool's lock ") + lock.problem;
    lockDescriptor_ = lock.descriptor;
    const QString shown = QStringLiteral("the spool ") + QDir::toNativeSeparators(path_);
    if (::flock(lockDescriptor_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        return error == EWOULDBLOCK
            ? shown + QStringLiteral(" is in use by another running program")
            : shown + QStringLiteral(" cannot be locked: ") + QString::fromLocal8Bit(std::strerror(error));
    }
    const OpenedSpoolFile spool = OpenSpoolFile(path_);
    if (spool.descriptor < 0)
        return QStringLiteral("the spool ") + spool.problem;
    // Unbuffered: every record reaches the system as it is written, and reads see them all.
    if (!file_.open(spool.descriptor, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(spool.descriptor);
        return shown + QStringLiteral(" cannot be opened: ") + file_.errorString();
    }
    if (const QString problem = ReadBack(); !problem.isEmpty())
        return shown + problem;
    return {};
}

QString FrameSpool::ReadBack()
{
    const QByteArray start = file_.read(kind_.header.size());
    // A header cut short is a spool whose creation was cut short.
    if (start.size() < kind_.header.size() && kind_.header.startsWith(start)) {
        if (!StartAfresh())
            return QStringLiteral(" cannot be written: ") + file_.errorString();
        return {};
    }
    if (start != kind_.header)
        return QStringLiteral(" is no ") + kind_.name.toString() + QStringLiteral("; it is left as it is");

    fileSize_ = file_.size();
    qint64 offset = kind_.header.size();
    while (offset < fileSize_) {
        const std::optional<WholeRecord> whole = WholeRecordAt(offset);
        if (!whole) {
            // Damage with whole records behind it is skipped; with none, it is the record
            // that was being written when the program stopped.
            const qint64 next = NextWholeRecord(offset + 1);
            if (next >= fileSize_)
                break;
            if (damage_.places++ == 0)
                damage_.firstAt = offset;
            damage_.bytes += next - offset;
            offset = next;
            continue;
        }
        Apply(whole->record, offset, whole->size);
        offset += whole->size;
    }
    unfinishedBytes_ = fileSize_ - offset;
    if (unfinishedBytes_ > 0) {
        if (!file_.resize(offset) || !Sync())
            return QStringLiteral(" cannot be written: ") + file_.errorString();
        fileSize_ = offset;
    }
    if (waiting_.empty() && fileSize_ > kind_.header.size() && !CutBackToHeader())
        return QStringLiteral(" cannot be written: ") + file_.errorString();
    // Written again without the damage, so that the next start does not meet it again; a
    // spool that could not be rewritten is still read right.
    if (damage_.places > 0 && !waiting_.empty())
        Rewrite();
    return {};
}

std::optional<FrameSpool::WholeRecord> FrameSpool::WholeRecordAt(qint64 offset)
{
    file_.seek(offset);
    const std::optional<qsizetype> size = SpoolRecordSize(file_.read(SpoolRecordPrefix));
    if (!size || offset + *size > fileSize_)
        return std::nullopt;
    std::optional<SpoolRecord> record = DecodeSpoolRecord(RecordBytes({0, offset, *size}));
    if (!record)
        return std::nullopt;
    return WholeRecord{std::move(*record), *size};
}

qint64 FrameSpool::NextWholeRecord(qint64 from)
{
    // Read in stretches that hold every record beginning in them, so that the search does
    // not read the file once for each byte.
    constexpr qint64 Stretch = 256 * 1024;
    constexpr qint64 LongestRecord = SpoolRecordPrefix + LongestSpoolPayload + SpoolRecordCheck;
    for (qint64 start = from; start < fileSize_; start += Stretch) {
        file_.seek(start);
        const QByteArray bytes = file_.read(Stretch + LongestRecord);
        const QByteArrayView view(bytes);
        const qsizetype starts = std::min<qsizetype>(Stretch, view.size());
        for (qsizetype at = 0; at < starts; ++at) {
            const std::optional<qsizetype> size = SpoolRecordSize(view.sliced(at));
            if (size && at + *size <= view.size() && DecodeSpoolRecord(view.sliced(at, *size)))
                return start + at;
        }
    }
    return fileSize_;
}

void FrameSpool::Apply(const SpoolRecord& record, qint64 offset, qsizetype size)
{
    if (record.kind == SpoolRecordKind::Frame) {
        waiting_.push_back({record.sequence, offset, size});
        waitingBytes_ += size;
        nextSequence_ = std::max(nextSequence_, record.sequence + 1);
        return;
    }
    while (!waiting_.empty() && waiting_.front().sequence <= record.sequence) {
        waitingBytes_ -= waiting_.front().size;
        waiting_.pop_front();
    }
}

FrameSpool::Stored FrameSpool::Append(QByteArrayView ax25, UtcMilliseconds time)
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

bool FrameSpool::Sync()
{
    return ::fsync(file_.handle()) == 0;
}

std::optional<SpooledFrame> FrameSpool::Front()
{
    if (waiting_.empty())
        return std::nullopt;
    const std::optional<SpoolRecord> record = DecodeSpoolRecord(RecordBytes(waiting_.front()));
    if (!record)
        return std::nullopt;
    return SpooledFrame{record->time, record->ax25};
}

std::vector<SpooledFrame> FrameSpool::FrontFrames(qsizetype count)
{
    std::vector<SpooledFrame> frames;
    for (const Entry& entry : waiting_) {
        if (static_cast<qsizetype>(frames.size()) == count)
            break;
        const std::optional<SpoolRecord> record = DecodeSpoolRecord(RecordBytes(entry));
        if (!record)
            break;
        frames.push_back({record->time, record->ax25});
    }
    return frames;
}

bool FrameSpool::PopFront(qsizetype count)
{
    count = std::min(count, Waiting());
    if (count == 0)
        return true;
    // One mark tells every frame up to its number done.
    const Entry last = waiting_[static_cast<size_t>(count - 1)];
    if (!AppendRecord(EncodeSpoolRecord({SpoolRecordKind::Done, last.sequence, UnknownTime, {}})) || !Sync())
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        waitingBytes_ -= waiting_.front().size;
        waiting_.pop_front();
    }
    // Housekeeping only: a spool that could not be shrunk is still right, and is tried again.
    const qint64 doneBytes = fileSize_ - kind_.header.size() - waitingBytes_;
    if (waiting_.empty())
        CutBackToHeader();
    else if (doneBytes > std::max(waitingBytes_, RewriteAbove))
        Rewrite();
    return true;
}

bool FrameSpool::AppendRecord(const QByteArray& record)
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

bool FrameSpool::StartAfresh()
{
    if (!file_.resize(0) || !file_.seek(0)
        || file_.write(kind_.header.data(), kind_.header.size()) != kind_.header.size())
        return false;
    fileSize_ = kind_.header.size();
    return Sync();
}

bool FrameSpool::CutBackToHeader()
{
    // One truncation: before it the file holds the frames and their done marks, after it
    // none, and either reads back to no frame waiting.
    if (!file_.resize(kind_.header.size()))
        return false;
    fileSize_ = kind_.header.size();
    return Sync();
}

bool FrameSpool::Rewrite()
{
    // A new file beside the spool, made afresh (never through a link), that replaces it once
    // it is complete and on the disk: until then the old one stays whole.
    QTemporaryFile next(path_ + QStringLiteral(".XXXXXX"));
    struct stat old {};
    if (!next.open() || ::fstat(file_.handle(), &old) != 0 || ::fchmod(next.handle(), old.st_mode & 07777) != 0)
        return false;
    if (next.write(kind_.header.data(), kind_.header.size()) != kind_.header.size())
        return false;
    std::deque<Entry> moved;
    qint64 offset = kind_.header.size();
    for (const Entry& frame : waiting_) {
        const QByteArray bytes = RecordBytes(frame);
        if (bytes.size() != frame.size || next.write(bytes) != bytes.size())
            return false;
        moved.push_back({frame.sequence, offset, frame.size});
        offset += frame.size;
    }
    if (!next.flush() || ::fsync(next.handle()) != 0)
        return false;
    const int descriptor = ::dup(next.handle());
    if (descriptor < 0)
        return false;
    if (::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(path_).constData()) != 0) {
        ::close(descriptor);
        return false;
    }
    next.setAutoRemove(false);
    file_.close();
    if (!file_.open(descriptor, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    waiting_ = std::move(moved);
    fileSize_ = offset;
    return true;
}

QByteArray FrameSpool::RecordBytes(const Entry& frame)
{
    file_.seek(frame.offset);
    return file_.read(frame.size);
}

}  // namespace skarvel
