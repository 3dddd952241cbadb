#pragma once

#include "archive/archive_reductions.h"
#include "archive/frame_key.h"
#include "core/channel_catalogue.h"
#include "core/reception_time.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <span>
#include <utility>

namespace skarvel {

// A telemetry frame on its way into the archive, with its reception: a copy of its own, so that
// it can wait for a writer on another thread.
struct ArchivedFrame {
    // The frame as received, without the KISS command byte, and its key.
    void SetAx25(QByteArray bytes)
    {
        key_ = FrameKey::Of(bytes);
        ax25_ = std::move(bytes);
    }
    const QByteArray& Ax25() const { return ax25_; }
    const FrameKey& Key() const { return key_; }

    TableKind table = TableKind::Beacon;
    ChannelValues values{};
    int filled = 0;  // the table's channels the decode filled, from its first on
    UtcMilliseconds time = UnknownTime;
    QByteArray stamp;  // the time stamp as the input wrote it, in UTF-8
    QString source;    // the input file's name, or "live"
    QString station;   // the receiving station's callsign, where known

private:
    QByteArray ax25_;
    FrameKey key_;
};

// What adding frames changed.
struct AddCounts {
    qint64 records = 0;       // frames new to the archive, each now a record
    qint64 receptions = 0;    // receptions new to it
    qint64 alreadyThere = 0;  // frames it held before (their reception may still be new)

    AddCounts& operator+=(const AddCounts& other)
    {
        records += other.records;
        receptions += other.receptions;
        alreadyThere += other.alreadyThere;
        return *this;
    }
};

// Records from from (inclusive) to to (exclusive); without either bound every record, those
// with no timed reception after the timed ones.
struct TimeRange {
    std::optional<UtcMilliseconds> from;
    std::optional<UtcMilliseconds> to;

    bool Bounded() const { return from || to; }
};

// A record as the archive gives it out: a view valid during the call that hands it on.
struct ArchivedRecord {
    UtcMilliseconds time = UnknownTime;  // the earliest timed reception
    QStringView stamp;                   // that reception's time stamp text
    int filled = 0;
    const double* own = nullptr;  // the table's own channels; those not filled are 0
};
using ArchivedRecordTaker = std::function<void(const ArchivedRecord&)>;

// One point of a channel's trend: a record (lowest and highest its value, count 1), or a bucket
// of a reduction from time on (the lowest and highest value in it, and how many records gave one).
struct TrendPoint {
    UtcMilliseconds time = UnknownTime;
    double lowest = 0;
    double highest = 0;
    qint64 count = 0;
};
using TrendPointTaker = std::function<void(const TrendPoint&)>;

// The records of a range in one table: how many, and the earliest and latest record time
// (UnknownTime when none has one).
struct RangeTally {
    qint64 records = 0;
    UtcMilliseconds first = UnknownTime;
    UtcMilliseconds last = UnknownTime;
};

// Each reception of the records of a range, as the frame it heard: for a copy into another archive.
using ReceptionTaker = std::function<void(const ArchivedFrame&)>;

// What decoding every stored frame again changed.
struct RedecodeCounts {
    qint64 frames = 0;   // frames decoded again
    qint64 refused = 0;  // frames the decoder no longer gives a record of their kind: kept as they were
};

enum class ArchiveAccess {
    Write,  // created where there is none, upgraded where older
    Read,   // must exist; upgraded where older, as for writing
};

// The archive's database behind one small door. Every call either does all it says or, returning
// false (or nothing), changes nothing and leaves the reason in Problem().
class ArchiveStore {
public:
    virtual ~ArchiveStore() = default;

    // Adds the frames and their receptions at once: a frame new to the archive becomes a record
    // at its reception; one it holds gains the reception where that is new, and takes its time
    // where that is earlier than the record's.
    virtual bool Add(std::span<const ArchivedFrame> frames, AddCounts& counts) = 0;
    virtual std::optional<RangeTally> Tally(TableKind table, const TimeRange& range) = 0;
    // The range's records of the table in time order.
    virtual bool ReadRecords(TableKind table, const TimeRange& range, const ArchivedRecordTaker& take) = 0;
    // The newest records of a bounded range, at most most of them, in time order.
    virtual bool ReadNewestRecords(TableKind table, const TimeRange& range, qint64 most,
                                   const ArchivedRecordTaker& take) = 0;
    // A channel's values over a bounded range in time order, as finely as resolution (the
    // milliseconds one pixel column spans) asks: each record, or reductions (see TrendLevelFor).
    // The level read, or nothing when the read failed.
    virtual std::optional<TrendLevel> ReadTrend(TableKind table, int channel, const TimeRange& range,
                                                std::int64_t resolution, const TrendPointTaker& take) = 0;
    // Every reception of the range's records (by the records' times; without bounds the untimed
    // records too), each with its record's frame and values as stored.
    virtual bool ReadReceptions(const TimeRange& range, const ReceptionTaker& take) = 0;
    // Decodes every stored frame again and writes its values.
    virtual bool Redecode(RedecodeCounts& counts) = 0;
    virtual QString Problem() const = 0;
};

}  // namespace skarvel
