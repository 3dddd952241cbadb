#pragma once

#include "core/reception_time.h"
#include "core/spool_record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace skarvel {

struct SpooledFrame {
    UtcMilliseconds time = UnknownTime;
    QByteArray ax25;
};

// The frames that wait for a server (to be forwarded, or archived), in a file that outlives the
// program: a restart or a power cut loses none of them. Frames and "done" marks are appended, each with its own
// check; a spool with nothing waiting is cut back to its header, and one with much done in it
// is rewritten with only what waits, through a file that replaces it in one step. One program
// at a time holds it. What waits is read back from the file when its turn comes, so memory
// stays small whatever the spool holds. A damaged record with whole ones behind it is skipped
// and the rest kept. The spool and its lock are regular files in the capture folder: a link,
// a named pipe or anything else at their paths is refused and left as it is.
class FrameSpool {
public:
    FrameSpool(QString path, qsizetype limit, SpoolKind kind);
    ~FrameSpool();
    FrameSpool(const FrameSpool&) = delete;
    FrameSpool& operator=(const FrameSpool&) = delete;

    // Opens the spool, creating it, and reads back what a former run left waiting. Empty on
    // success, else why the spool cannot be used, naming the file ("the spool ...", "the
    // spool's lock ...").
    QString Open();
    const QString& Path() const { return path_; }
    qsizetype Waiting() const { return static_cast<qsizetype>(waiting_.size()); }
    qsizetype Limit() const { return limit_; }
    // Bytes of an unfinished last record (a crash while it was written), cut off by Open.
    qint64 UnfinishedBytes() const { return unfinishedBytes_; }
    // Damaged bytes with whole records behind them, which Open skipped.
    struct Damage {
        qint64 bytes = 0;
        int places = 0;      // stretches of damage between whole records
        qint64 firstAt = 0;  // the first one's offset in the file
    };
    const Damage& SkippedDamage() const { return damage_; }

    enum class Stored { Yes, Full, Failed };
    // Appends a frame behind the others. Sync puts it on the disk itself.
    Stored Append(QByteArrayView ax25, UtcMilliseconds time);
    bool Sync();

    // The frame whose turn it is; nullopt when none waits or it cannot be read.
    std::optional<SpooledFrame> Front();
    // The first count frames waiting, in order; fewer where fewer wait or one cannot be read.
    std::vector<SpooledFrame> FrontFrames(qsizetype count);
    // Marks the first count frames done (sent, archived, or refused for good), on the disk at once.
    bool PopFront(qsizetype count = 1);

    QString ErrorString() const { return file_.errorString(); }

private:
    // Where a waiting frame's record stands in the file.
    struct Entry {
        std::uint64_t sequence;
        qint64 offset;
        qint64 size;
    };

    QString ReadBack();
    struct WholeRecord {
        SpoolRecord record;
        qsizetype size;
    };
    // The whole record at offset; nullopt when the bytes there are none.
    std::optional<WholeRecord> WholeRecordAt(qint64 offset);
    // The offset of the first whole record from there on; the file's size when none follows.
    qint64 NextWholeRecord(qint64 from);
    void Apply(const SpoolRecord& record, qint64 offset, qsizetype size);
    bool AppendRecord(const QByteArray& record);
    bool StartAfresh();
    bool CutBackToHeader();
    bool Rewrite();
    QByteArray RecordBytes(const Entry& frame);

    QString path_;
    qsizetype limit_;
    SpoolKind kind_;
    // "<spool>.lock", held with an advisory lock while the spool is used. The system lets go
    // of it however the program ends, a power cut included, so no stale lock ever remains.
    int lockDescriptor_ = -1;
    QFile file_;
    std::deque<Entry> waiting_;
    std::uint64_t nextSequence_ = 1;
    qint64 fileSize_ = 0;
    qint64 waitingBytes_ = 0;
    qint64 unfinishedBytes_ = 0;
    Damage damage_;
};

}  // namespace skarvel
