#pragma once

#include "archive/archive_store.h"
#include "archive/sqlite_handle.h"

#include <QString>

#include <array>

namespace skarvel {

// The archive store in one SQLite file, opened by OpenSqliteArchive.
class SqliteArchive : public ArchiveStore {
public:
    SqliteArchive(SqliteDatabase db, QString path);

    bool Add(std::span<const ArchivedFrame> frames, AddCounts& counts) override;
    std::optional<RangeTally> Tally(TableKind table, const TimeRange& range) override;
    bool ReadRecords(TableKind table, const TimeRange& range, const ArchivedRecordTaker& take) override;
    bool Redecode(RedecodeCounts& counts) override;
    QString Problem() const override { return problem_; }

private:
    // The statements of one record table.
    struct TableStatements {
        SqliteStatement insert;
        SqliteStatement takeEarlierTime;
    };

    bool Fail();
    // The id of the equal frame stored, if any (found says); nothing when the lookup failed.
    std::optional<std::int64_t> FindFrame(const ArchivedFrame& frame, std::int64_t fingerprint, bool& found);
    bool AddOne(const ArchivedFrame& frame, AddCounts& counts);
    bool RedecodeFrom(std::int64_t& after, RedecodeCounts& counts, bool& more);

    SqliteDatabase db_;
    QString path_;
    QString problem_;
    SqliteStatement findFrame_;
    SqliteStatement insertFrame_;
    SqliteStatement insertReception_;
    SqliteStatement insertTimedReception_;
    SqliteStatement insertFirstReception_;
    std::array<TableStatements, 2> tables_;
};

}  // namespace skarvel
