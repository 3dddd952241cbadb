#pragma once

#include "archive/archive_store.h"
#include "archive/distinct_frames.h"
#include "archive/postgres_connection.h"
#include "archive/reduction_delta.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace skarvel {

// The archive in a PostgreSQL database, or null with the problem naming the server (never the
// password): not reachable, no archive of this program where one is to be read, of a newer
// schema, or tables that this role may not create. Several stations may write at once: each
// addition holds the archive's lock while it runs.
std::unique_ptr<ArchiveStore> OpenServerArchive(const QString& archive, ArchiveAccess access, QString& problem);

// The archive store on a PostgreSQL server, opened by OpenServerArchive.
class PostgresArchive : public ArchiveStore {
public:
    PostgresArchive(std::unique_ptr<PgConnection> connection, QString shown);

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
    bool Fail();
    // The temporary tables that additions and redecoding work through, once per connection.
    bool MakeSessionTables();
    // Runs SQL in the open transaction; false (rolled back) on an error.
    bool Run(const std::string& sql, std::span<const PgParameter> parameters = {});
    // The record an addition's distinct frame has: one the archive holds, or one added now.
    struct HeldRecord {
        std::int64_t id = 0;  // 0: none yet
        UtcMilliseconds time = UnknownTime;
        bool added = false;
    };
    // Which of the distinct frames the archive holds, with their records' ids and times.
    bool FindHeld(std::span<const ArchivedFrame> frames, const DistinctFrames& distinct, std::vector<HeldRecord>& held);
    // Copies the new records in, each at its earliest reception, and moves records held to an
    // earlier time; what the new ones bring to the reductions is gathered in deltas, and remake
    // says whether moved records left buckets to be made afresh.
    bool AddRecords(std::span<const ArchivedFrame> frames, const DistinctFrames& distinct,
                    std::vector<HeldRecord>& held, AddCounts& counts, std::array<ReductionDelta, 2>& deltas,
                    bool& remake);
    bool AddReceptions(std::span<const ArchivedFrame> frames, const DistinctFrames& distinct,
                       const std::vector<HeldRecord>& held, AddCounts& counts);
    // The source's id, added where new.
    std::optional<std::int64_t> SourceId(const QString& name, const QString& station);
    bool MergeReductions(TableKind table, const ReductionDelta& delta, bool remake);
    // Hands on each row of a query through a cursor, so that a large range never stands whole
    // in memory.
    bool ReadThrough(const std::string& query, std::span<const PgParameter> parameters,
                     const std::function<void(const PgResult&, int)>& takeRow);
    // Hands on each row of a query of rx_ms, rx_stamp, filled and the table's channels.
    bool TakeRecords(const std::string& query, std::span<const PgParameter> parameters, TableKind table,
                     const ArchivedRecordTaker& take);
    bool RedecodeTable(TableKind table, RedecodeCounts& counts);

    std::unique_ptr<PgConnection> db_;
    QString shown_;
    QString problem_;
    bool sessionTables_ = false;
};

}  // namespace skarvel
