#pragma once

#include "archive/archive_store.h"
#include "archive/known_frames.h"
#include "archive/reduction_delta.h"
#include "archive/sqlite_handle.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace skarvel {

// The archive store in one SQLite file, opened by OpenSqliteArchive.
class SqliteArchive : public ArchiveStore {
public:
    SqliteArchive(SqliteDatabase db, QString path);

    bool Add(std::span<const ArchivedFrame> frames, AddCounts& counts) override;
    std::optional<RangeTally> Tally(TableKind table, const TimeRange& range) override;
    bool ReadRecords(TableKind table, const TimeRange& range, const ArchivedRecordTaker& take) override;
    bool ReadNewestRecords(TableKind table, const TimeRange& range, qint64 most,
                           const ArchivedRecordTaker& take) override;
    std::optional<TrendLevel> ReadTrend(TableKind table, int channel, const TimeRange& range, std::int64_t resolution,
                                        const TrendPointTaker& take) override;
    bool ReadReceptions(const TimeRange& range, const ReceptionTaker& take) override;
    bool Redecode(RedecodeCounts& counts) override;
    QString Problem() const override { return problem_; }

private:
    // The statements of one record table.
    struct TableStatements {
        SqliteStatement find;
        SqliteStatement insert;
        SqliteStatement takeEarlierTime;
        SqliteStatement timeOf;
        // Per reduction level, finest first: clearing and filling a span of buckets.
        std::array<SqliteStatement, 3> clearReduction;
        std::array<SqliteStatement, 3> fillReduction;
        std::array<SqliteStatement, 3> mergeReduction;
    };

    bool Fail();
    // The id of the equal frame stored, if any (found says); nothing when the lookup failed.
    std::optional<std::int64_t> FindFrame(const ArchivedFrame& frame, bool& found);
    // The id of the frame's source, added where it is new; nothing when that failed.
    std::optional<std::int64_t> SourceId(const ArchivedFrame& frame);
    bool AddOne(const ArchivedFrame& frame, AddCounts& counts);
    // Where the frame stands: new (no id), stored (its id and known time), or nothing on failure.
    struct FrameLookup {
        bool failed = false;
        std::optional<std::int64_t> id;
        KnownFrames::Entry* known = nullptr;
    };
    FrameLookup Lookup(const ArchivedFrame& frame);
    void Remember(const FrameKey& key, std::int64_t id, std::int64_t time);
    bool RedecodeFrom(TableKind table, std::int64_t& after, RedecodeCounts& counts, bool& more);
    // Hands on each row of a query of rx_time, rx_stamp, filled and the table's channels.
    bool TakeRecords(SqliteStatement& query, TableKind table, const ArchivedRecordTaker& take);
    // The record's time as stored (nothing when it has none); false when the read failed.
    bool StoredTime(TableKind table, std::int64_t id, std::optional<std::int64_t>& time);
    // Brings the reductions up to the open transaction's records.
    bool RefreshReductions();
    static bool MergeBucket(SqliteStatement& merge, std::int64_t start, const ReductionDelta::Bucket& bucket);

    SqliteDatabase db_;
    QString path_;
    QString problem_;
    std::array<TableStatements, 2> tables_;
    SqliteStatement lastId_;
    SqliteStatement addSource_;
    SqliteStatement findSource_;
    SqliteStatement insertReception_;
    // The next id of a frame new to the archive, read as each addition begins: one numbering
    // for both tables, so that a reception's frame_id names one frame.
    std::int64_t nextId_ = 1;
    // Source ids by name and station, as committed.
    QHash<QString, std::int64_t> sourceIds_;
    struct KnownSource {
        QString name;
        QString station;
        std::int64_t id;
    };
    std::optional<KnownSource> lastSource_;
    // The frames this store added or met: one met again is found without asking the file, and
    // its record's time is written only where the new one is earlier.
    KnownFrames known_;
    // Per table, what the open transaction changes in the reductions before it commits: the
    // records it adds, merged into their buckets; and the times of records moved to another
    // minute or decoded again, whose buckets are made afresh from the records (a lowest or
    // highest value cannot be taken out of a bucket).
    std::array<ReductionDelta, 2> newRecords_{ReductionDelta(TableKind::Beacon), ReductionDelta(TableKind::Obc)};
    std::array<std::vector<std::int64_t>, 2> remade_;
    // Every frame of the file was added through this store: a frame it does not know is new.
    bool holdsEveryFrame_ = false;
    bool added_ = false;  // an addition was committed before
};

}  // namespace skarvel
