/*
 * Keeps the archive in a PostgreSQL database: opening checks for the schema or makes it, adding
 * writes a batch of receptions, and reading streams records, receptions, tallies and trends back.
 * An addition runs in one transaction under an advisory lock. DistinctFrames folds the batch into
 * distinct frames, FindHeld learns which of them are stored already, AddRecords inserts the new
 * ones and moves held ones to earlier times, AddReceptions writes who heard each, and
 * MergeReductions folds the per-bucket deltas into the reduction tables. The session tables these
 * steps copy into are made by the first writing call, before any transaction. Most failed
 * statements go through Fail, which keeps the problem and rolls back.
 */
#include "archive/postgres_archive.h"

#include "archive/archive_columns.h"
#include "archive/distinct_frames.h"
#include "archive/postgres_copy.h"
#include "archive/postgres_schema.h"
#include "archive/range_tally.h"
#include "archive/reduction_delta.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/record_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace skarvel {

namespace {

// The key of the lock an addition holds: one writer at a time per database, so that stations
// writing at once never meet half of another's frames.
constexpr std::int64_t AdditionLock = 0x536b617276656c;  // "Skarvel"
// A cursor hands on this many rows at a time.
constexpr int FetchRows = 4096;
// Redecoding reads and writes this many frames per transaction.
constexpr int RedecodeBatch = 4096;

// Decimal text of a number, as both statement text and text parameters take it.
std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

// The values of a record's own channels. A channel the decode did not fill, and a value that is
// no number, are NULL as in the SQLite store (filled tells the two apart).
void AppendValues(PgCopyRows& row, TableKind table, const ChannelValues& values, int filled)
{
    // The table's channels are a run of the shared value array, starting at firstChannel.
    const TableChannels channels = ChannelsOf(table);
    for (int k = 0; k < channels.count; ++k) {
        const double value = values[static_cast<size_t>(channels.firstChannel + k)];
        // For example, with filled 3 and five channels, channels 0 to 2 go in as doubles unless
        // NaN, and channels 3 and 4 go in as NULL.
        if (k < filled && !std::isnan(value))
            row.Double(value);
        else
            row.Null();
    }
}

// The range as a condition on the time index, its bounds the parameters $1 and $2; the columns
// of the table named, if given.
std::string RangeCondition(const std::string& table = {})
{
    // The prefix, such as "t.", goes before both column names. Each bound is skipped when its
    // parameter is NULL, so an open end needs no other text, and rx_ms IS NOT NULL keeps untimed
    // records out.
    const std::string time = table + "rx_time";
    return table + "rx_ms IS NOT NULL AND ($1::bigint IS NULL OR " + time + " >= " + ServerTimestamp("$1::bigint")
        + ") AND ($2::bigint IS NULL OR " + time + " < " + ServerTimestamp("$2::bigint") + ")";
}

// The times a timestamptz holds (4713 BC to 294276 AD), in milliseconds, a little inside.
constexpr std::int64_t EarliestTimestamp = -210'000'000'000'000;
constexpr std::int64_t LatestTimestamp = 9'000'000'000'000'000;

std::array<PgParameter, 2> RangeParameters(const TimeRange& range)
{
    // A bound beyond every time a record can have is no bound, as the server would refuse it.
    const auto bound = [](std::optional<UtcMilliseconds> time) {
        // A bound at or beyond either limit becomes a NULL parameter, which RangeCondition reads
        // as open, so a huge bound reads every time on that side.
        return time && *time > EarliestTimestamp && *time < LatestTimestamp ? PgParameter(Number(*time))
                                                                            : PgParameter();
    };
    // from is $1 and to is $2, the order RangeCondition expects.
    return {bound(range.from), bound(range.to)};
}

// A bigint parameter by its number.
std::string BigintParameter(size_t number)
{
    // For example, number 3 gives "$3::bigint".
    std::string text = "$";
    text += std::to_string(number);
    text += "::bigint";
    return text;
}

// The records of a range's pieces in one statement, their bounds the parameters: a round trip
// each would cost more than the counting.
std::string TallyPartsSql(TableKind table, std::span<const TallyPart> parts, std::vector<PgParameter>& bounds)
{
    // Starting from SELECT 0 lets each piece append " + (...)" and makes an empty list yield zero.
    std::string sql = "SELECT 0";
    for (const TallyPart& part : parts) {
        // Each piece takes the next two parameter numbers. With two bounds already pushed, this
        // piece uses $3 and $4, and pushes its from and to below in that order.
        const std::string from = BigintParameter(bounds.size() + 1);
        const std::string to = BigintParameter(bounds.size() + 2);
        // A piece with a level sums the records column of that reduction table's buckets; one
        // without counts the raw records whose time falls inside it.
        if (part.level)
            sql += " + (SELECT coalesce(sum(records), 0) FROM " + ReductionTableName(table, *part.level)
                + " WHERE bucket >= " + from + " AND bucket < " + to + ")";
        else
            sql += " + (SELECT count(*) FROM " + std::string(ArchiveTableName(table))
                + " WHERE rx_time >= " + ServerTimestamp(from) + " AND rx_time < " + ServerTimestamp(to) + ")";
        bounds.emplace_back(Number(part.from));
        bounds.emplace_back(Number(part.to));
    }
    return sql;
}

// Makes the archive's tables, all or none, under the addition lock, so that two stations starting
// at once make them once: the second finds them there. The lock is the session's, taken before
// the look: a transaction begun before the other's commit could still see no tables.
bool MakeSchema(PgConnection& db)
{
    // A session lock, held across both the look and the create, and released below whether or not
    // they worked.
    if (!db.Execute("SELECT pg_advisory_lock(" + Number(AdditionLock) + ")").Ok())
        return false;
    // to_regclass gives NULL for a table that is not there, so this yields true only when the
    // version table exists.
    const PgResult there = db.Execute("SELECT to_regclass('skarvel_archive') IS NOT NULL");
    bool made = there.Ok();
    // The server sends a true boolean as the text "t"; anything else means the tables must be
    // made.
    if (made && there.Text(0, 0) != "t") {
        // Statements sent together run as one transaction.
        const PgResult schema = db.Execute(ServerArchiveSchema());
        made = schema.Ok();
        // When the server refuses for lack of privilege, the error gets a hint on how to have the
        // tables made.
        if (!made && schema.State() == "42501")
            db.SetError(db.Error()
                        + QStringLiteral(" (the archive's tables are not there and this role may not create them: "
                                         "create them once as a role that may, or GRANT CREATE ON SCHEMA public "
                                         "to this one)"));
    }
    // The unlock may replace the error text, so the error from the look or the make is kept here
    // and put back after it.
    const QString why = db.Error();
    db.Execute("SELECT pg_advisory_unlock(" + Number(AdditionLock) + ")");
    db.SetError(why);
    return made;
}

}  // namespace

// Takes ownership of the open connection; shown is the address as it appears in problems.
PostgresArchive::PostgresArchive(std::unique_ptr<PgConnection> connection, QString shown)
    : db_(std::move(connection)), shown_(std::move(shown))
{
}

// Always returns false, so a caller can end with return Fail(). The problem is formed from the
// connection's error before the ROLLBACK is sent.
bool PostgresArchive::Fail()
{
    problem_ = shown_ + QStringLiteral(": ") + db_->Error();
    db_->Execute("ROLLBACK");
    return false;
}

// Parameters are passed only when there are some; otherwise the plain Execute is used.
bool PostgresArchive::Run(const std::string& sql, std::span<const PgParameter> parameters)
{
    const PgResult result = parameters.empty() ? db_->Execute(sql) : db_->Execute(sql, parameters);
    return result.Ok() || Fail();
}

bool PostgresArchive::MakeSessionTables()
{
    // Made by the first writing call only: a reader, the window's range dialog opening an archive
    // again and again, would wait for a dozen tables it never uses.
    if (!sessionTables_ && !db_->Execute(ServerSessionTablesSql()).Ok()) {
        // Not Fail: no transaction is open yet, so only the problem is kept.
        problem_ = shown_ + QStringLiteral(": ") + db_->Error();
        return false;
    }
    // Reached both when the tables were just made and when they were already there, so they are
    // sent at most once per connection.
    sessionTables_ = true;
    return true;
}

bool PostgresArchive::Add(std::span<const ArchivedFrame> frames, AddCounts& counts)
{
    // An empty batch changes nothing and takes no lock.
    if (frames.empty())
        return true;
    if (!MakeSessionTables())
        return false;
    // Computed before the transaction, since it needs only the batch.
    const DistinctFrames distinct(frames);
    // COMMIT or Fail's ROLLBACK releases the transaction lock. Because it uses the same key as
    // MakeSchema's session lock, an addition also waits while another station makes the tables.
    if (!Run("BEGIN") || !Run("SELECT pg_advisory_xact_lock(" + Number(AdditionLock) + ")"))
        return false;
    std::vector<HeldRecord> held;
    if (!FindHeld(frames, distinct, held))
        return false;
    AddCounts added;
    // Indexed by ServerKindNumber below, so Beacon must number 0 and Obc 1.
    std::array<ReductionDelta, 2> deltas = {ReductionDelta(TableKind::Beacon), ReductionDelta(TableKind::Obc)};
    bool remake = false;
    // remake comes back true when a held record moved into another minute bucket, so the merge
    // must also remake the buckets listed as touched.
    if (!AddRecords(frames, distinct, held, added, deltas, remake) || !AddReceptions(frames, distinct, held, added))
        return false;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        if (!MergeReductions(table, deltas[static_cast<size_t>(ServerKindNumber(table))], remake))
            return false;
    }
    // Every reception in the batch that made no new record counts as already there. For example,
    // 10 receptions of 3 distinct frames, 2 of them new, give 8.
    added.alreadyThere = static_cast<qint64>(frames.size()) - added.records;
    if (!Run("COMMIT"))
        return false;
    // Counts reach the caller only after the commit, so a failed addition leaves them as they
    // were.
    counts += added;
    return true;
}

bool PostgresArchive::FindHeld(std::span<const ArchivedFrame> frames, const DistinctFrames& distinct,
                               std::vector<HeldRecord>& held)
{
    // Each distinct frame's index, kind and bytes are copied into the session table offered and
    // then joined against both archive tables by bytes. held ends with one entry per distinct
    // frame: id and time for those stored, id 0 for the others.
    PgCopyRows offered;
    for (size_t d = 0; d < distinct.Frames().size(); ++d) {
        const ArchivedFrame& frame = frames[distinct.Frames()[d].first];
        offered.StartRow(3);
        // The index comes back as o.n and picks which held entry a found row fills.
        offered.Int32(static_cast<std::int32_t>(d));
        offered.Int16(static_cast<std::int16_t>(ServerKindNumber(frame.table)));
        offered.Bytes(frame.Ax25());
    }
    if (!db_->CopyIn("COPY offered FROM STDIN (FORMAT binary)", offered.Take()))
        return Fail();
    std::string query;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        // Each archive table is joined only with offered rows of its own kind, and both selects go
        // in one statement.
        query += std::string(query.empty() ? "" : " UNION ALL ") + "SELECT o.n, f.id, f.rx_ms FROM offered o JOIN "
            + ArchiveTableName(table)
            + " f ON f.ax25 = o.ax25 WHERE o.kind = " + std::to_string(ServerKindNumber(table));
    }
    const PgResult found = db_->Execute(query);
    if (!found.Ok())
        return Fail();
    // Every entry starts empty, id 0 marking a frame not yet stored.
    held.assign(distinct.Frames().size(), {});
    for (int row = 0; row < found.Rows(); ++row) {
        HeldRecord& record = held[static_cast<size_t>(found.Integer(row, 0))];
        record.id = found.Integer(row, 1);
        // A stored record without a time reads as UnknownTime, which later lets any timed
        // reception move it.
        record.time = found.IsNull(row, 2) ? UnknownTime : found.Integer(row, 2);
    }
    return true;
}

bool PostgresArchive::AddRecords(std::span<const ArchivedFrame> frames, const DistinctFrames& distinct,
                                 std::vector<HeldRecord>& held, AddCounts& counts,
                                 std::array<ReductionDelta, 2>& deltas, bool& remake)
{
    // Ids for the new records, taken at once: under the lock no other writer takes any meanwhile.
    const auto fresh = static_cast<std::int64_t>(
        std::count_if(held.begin(), held.end(), [](const HeldRecord& record) { return record.id == 0; }));
    std::int64_t nextId = 0;
    if (fresh > 0) {
        const std::array<PgParameter, 1> block = {Number(fresh)};
        // setval moves the sequence past all fresh ids at once and returns the last of them. For
        // example, with nextval giving 101 and fresh 5, setval sets 105, and the ids are 101 to
        // 105.
        const PgResult last = db_->Execute("SELECT setval('frame_id', nextval('frame_id') + $1::bigint - 1)", block);
        if (!last.Ok())
            return Fail();
        nextId = last.Integer(0, 0) - fresh + 1;
    }
    std::array<PgCopyRows, 2> records;
    PgCopyRows moved;
    PgCopyRows touched;
    // The finest level's bucket width, used to tell whether a moved record changes its minute.
    const std::int64_t minute = ReductionLevels().front().bucketMs;
    for (size_t d = 0; d < held.size(); ++d) {
        // Each record takes the reception DistinctFrames chose as earliest. For a new frame that
        // gives its time and stamp; for a held one, the candidate earlier time.
        const ArchivedFrame& frame = frames[distinct.Frames()[d].earliest];
        const auto kind = static_cast<std::int16_t>(ServerKindNumber(frame.table));
        HeldRecord& record = held[d];
        if (record.id == 0) {
            // Numbered in the order they came.
            record.id = nextId++;
            record.added = true;
            // Sorted by kind into the two COPY buffers.
            PgCopyRows& rows = records[static_cast<size_t>(kind)];
            const TableChannels channels = ChannelsOf(frame.table);
            // Five fixed columns plus the channels, in the order of the COPY column list below:
            // id, rx_ms, rx_stamp, filled, the channels, then ax25.
            rows.StartRow(5 + channels.count);
            rows.Int64(record.id);
            // An untimed frame gets a NULL rx_ms and adds nothing to the minute deltas, which are
            // kept by time.
            if (frame.time == UnknownTime)
                rows.Null();
            else
                rows.Int64(frame.time);
            rows.Bytes(frame.stamp);
            rows.Int32(frame.filled);
            AppendValues(rows, frame.table, frame.values, frame.filled);
            rows.Bytes(frame.Ax25());
            if (frame.time != UnknownTime)
                deltas[static_cast<size_t>(kind)].Add(frame.time, frame.values, frame.filled);
            continue;
        }
        // A record takes an earlier time; one that leaves its minute makes both minutes afresh.
        if (frame.time == UnknownTime || (record.time != UnknownTime && record.time <= frame.time))
            continue;
        // Rows of the session table moved, applied below by one UPDATE per table.
        moved.StartRow(4);
        moved.Int16(kind);
        moved.Int64(record.id);
        moved.Int64(frame.time);
        moved.Bytes(frame.stamp);
        // A move within the same minute bucket lists no bucket to remake.
        if (record.time != UnknownTime && BucketStart(record.time, minute) == BucketStart(frame.time, minute))
            continue;
        // The buckets of both the old and the new time are listed; an untimed old record lists
        // only the new one.
        for (const std::int64_t time : {record.time, frame.time}) {
            if (time == UnknownTime)
                continue;
            touched.StartRow(2);
            touched.Int16(kind);
            touched.Int64(time);
        }
    }
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        PgCopyRows& rows = records[static_cast<size_t>(ServerKindNumber(table))];
        // Counted before the rows are handed to COPY.
        const std::int64_t count = rows.Rows();
        if (count > 0
            && !db_->CopyIn("COPY " + std::string(ArchiveTableName(table)) + " (id, rx_ms, rx_stamp, filled"
                                + ChannelColumnList(table) + ", ax25) FROM STDIN (FORMAT binary)",
                            rows.Take()))
            return Fail();
        counts.records += count;
    }
    // Each UPDATE takes the moved rows of its own kind, matched by id.
    if (moved.Rows() > 0) {
        if (!db_->CopyIn("COPY moved FROM STDIN (FORMAT binary)", moved.Take()))
            return Fail();
        for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
            const std::string name = ArchiveTableName(table);
            if (!Run("UPDATE " + name + " SET rx_ms = m.rx_ms, rx_stamp = m.rx_stamp FROM moved m WHERE " + name
                     + ".id = m.id AND m.kind = " + std::to_string(ServerKindNumber(table))))
                return false;
        }
    }
    // Tells MergeReductions to remake the buckets listed in touched.
    remake = touched.Rows() > 0;
    if (remake && !db_->CopyIn("COPY touched FROM STDIN (FORMAT binary)", touched.Take()))
        return Fail();
    return true;
}

bool PostgresArchive::AddReceptions(std::span<const ArchivedFrame> frames, const DistinctFrames& distinct,
                                    const std::vector<HeldRecord>& held, AddCounts& counts)
{
    // Source ids by name and station, so each pair is looked up or inserted once per addition.
    std::map<std::pair<QString, QString>, std::int64_t> sources;
    // The key of the receptions: one twice in the addition goes in once, as the first.
    std::set<std::tuple<size_t, std::int64_t, std::int64_t>> taken;
    // Receptions of the records just added are all new; those of records held before may not be.
    PgCopyRows fresh;
    PgCopyRows heard;
    for (size_t i = 0; i < frames.size(); ++i) {
        const ArchivedFrame& frame = frames[i];
        auto source = sources.find({frame.source, frame.station});
        if (source == sources.end()) {
            const std::optional<std::int64_t> id = SourceId(frame.source, frame.station);
            if (!id)
                return false;
            source = sources.emplace(std::pair{frame.source, frame.station}, *id).first;
        }
        const size_t d = distinct.FrameOf(i);
        // An untimed reception is keyed by the smallest int64, which ReadReceptions reads back as
        // UnknownTime.
        const std::int64_t key = frame.time == UnknownTime ? std::numeric_limits<std::int64_t>::min() : frame.time;
        // A repeat of frame, source and key within the batch is skipped, so the first one keeps
        // its stamp.
        if (!taken.emplace(d, source->second, key).second) {
            continue;
        }
        // fresh rows go straight into reception. heard rows go through a session table and ON
        // CONFLICT DO NOTHING, since the stored record may already have that reception.
        PgCopyRows& rows = held[d].added ? fresh : heard;
        rows.StartRow(4);
        rows.Int64(held[d].id);
        rows.Int64(source->second);
        rows.Int64(key);
        rows.Bytes(frame.stamp);
    }
    // Every fresh row counts; of the heard rows, only those the insert really added count.
    counts.receptions += fresh.Rows();
    if (fresh.Rows() > 0 && !db_->CopyIn("COPY reception FROM STDIN (FORMAT binary)", fresh.Take()))
        return Fail();
    if (heard.Rows() == 0)
        return true;
    if (!db_->CopyIn("COPY heard FROM STDIN (FORMAT binary)", heard.Take()))
        return Fail();
    const PgResult inserted = db_->Execute("INSERT INTO reception SELECT * FROM heard ON CONFLICT DO NOTHING");
    if (!inserted.Ok())
        return Fail();
    counts.receptions += inserted.Changed();
    return true;
}

std::optional<std::int64_t> PostgresArchive::SourceId(const QString& name, const QString& station)
{
    // Within one statement the select sees the table as before the insert: one of the two gives the id.
    const std::array<PgParameter, 2> source = {name.toStdString(), station.toStdString()};
    const PgResult id = db_->Execute(
        "WITH added AS (INSERT INTO source (name, station) VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING id) "
        "SELECT id FROM added UNION ALL SELECT id FROM source WHERE name = $1 AND station = $2",
        source);
    // Anything but exactly one row, the new id from added or the existing one from source, counts
    // as a failure.
    if (!id.Ok() || id.Rows() != 1) {
        Fail();
        return std::nullopt;
    }
    return id.Integer(0, 0);
}

bool PostgresArchive::MergeReductions(TableKind table, const ReductionDelta& delta, bool remake)
{
    const int channels = ChannelsOf(table).count;
    for (const ReductionLevel& level : ReductionLevels()) {
        // The first level takes the minute buckets the delta gathered; each other level asks the
        // delta for its own buckets with At.
        const bool minutes = ReductionIndex(level) == 0;
        const std::map<std::int64_t, ReductionDelta::Bucket> gathered =
            minutes ? std::map<std::int64_t, ReductionDelta::Bucket>() : delta.At(level);
        PgCopyRows rows;
        for (const auto& [start, bucket] : minutes ? delta.Minutes() : gathered) {
            // Per bucket: start, record count, then lowest, highest and count for each channel. A
            // channel that no record filled gets NULL lowest and highest with a count of 0.
            rows.StartRow(2 + 3 * channels);
            rows.Int64(start);
            rows.Int64(bucket.records);
            for (size_t k = 0; k < bucket.counts.size(); ++k) {
                if (bucket.counts[k] > 0) {
                    rows.Double(bucket.lowest[k]);
                    rows.Double(bucket.highest[k]);
                } else {
                    rows.Null();
                    rows.Null();
                }
                rows.Int64(bucket.counts[k]);
            }
        }
        // The deltas go to a session table, and the merge statement folds them into the stored
        // level; a level with no buckets skips both.
        if (rows.Rows() > 0
            && (!db_->CopyIn("COPY " + ServerReductionDeltaTable(table, level) + " FROM STDIN (FORMAT binary)",
                             rows.Take())
                || !db_->Execute(ServerMergeReductionSql(table, level)).Ok()))
            return Fail();
        // Buckets a record left or moved into are made afresh from the level below, merged already.
        if (remake && !Run(ServerRefreshReductionSql(table, level)))
            return false;
    }
    return true;
}

std::optional<RangeTally> PostgresArchive::Tally(TableKind table, const TimeRange& range)
{
    const std::string name = ArchiveTableName(table);
    // A count or sum of one row.
    const auto number = [this](const std::string& sql,
                               std::span<const PgParameter> parameters) -> std::optional<qint64> {
        const PgResult result = db_->Execute(sql, parameters);
        return result.Ok() ? std::optional<qint64>(result.Integer(0, 0)) : std::nullopt;
    };
    // The first query gives the earliest or latest timed record in the range, the second sums a
    // set of pieces in one statement, and the third counts untimed records.
    const TallyQueries queries{[&](bool latest) -> std::optional<std::int64_t> {
                                   const PgResult edge =
                                       db_->Execute("SELECT rx_ms FROM " + name + " WHERE " + RangeCondition()
                                                        + " ORDER BY rx_time" + (latest ? " DESC" : "") + " LIMIT 1",
                                                    RangeParameters(range));
                                   if (!edge.Ok())
                                       return std::nullopt;
                                   // A range with no timed record gives UnknownTime rather than a
                                   // failure.
                                   return edge.Rows() == 0 ? UnknownTime : edge.Integer(0, 0);
                               },
                               [&](std::span<const TallyPart> parts) {
                                   std::vector<PgParameter> bounds;
                                   const std::string sql = TallyPartsSql(table, parts, bounds);
                                   return number(sql, bounds);
                               },
                               [&] { return number("SELECT count(*) FROM " + name + " WHERE rx_ms IS NULL", {}); }};
    const std::optional<RangeTally> tally = TallyRange(range, queries);
    // Called once here for whichever query failed; the empty result is still returned.
    if (!tally)
        Fail();
    return tally;
}

bool PostgresArchive::ReadThrough(const std::string& query, std::span<const PgParameter> parameters,
                                  const std::function<void(const PgResult&, int)>& takeRow)
{
    // A read-only transaction holds the cursor, which lives only within it. Rows come FetchRows at
    // a time, so no more than one batch is held.
    if (!Run("BEGIN READ ONLY") || !Run("DECLARE rows NO SCROLL CURSOR FOR " + query, parameters))
        return false;
    for (;;) {
        const PgResult rows = db_->Execute("FETCH " + std::to_string(FetchRows) + " FROM rows");
        if (!rows.Ok())
            return Fail();
        for (int row = 0; row < rows.Rows(); ++row)
            takeRow(rows, row);
        // A short batch means the cursor is spent. A result of exactly 4096 rows costs one more
        // fetch, which comes back empty.
        if (rows.Rows() < FetchRows)
            break;
    }
    return Run("COMMIT");
}

bool PostgresArchive::TakeRecords(const std::string& query, std::span<const PgParameter> parameters, TableKind table,
                                  const ArchivedRecordTaker& take)
{
    const int count = ChannelsOf(table).count;
    // One buffer is reused for every row, and record.own points into it, so it is valid only
    // during take.
    std::vector<double> own(static_cast<size_t>(count));
    return ReadThrough(query, parameters, [&](const PgResult& rows, int row) {
        ArchivedRecord record;
        record.time = rows.IsNull(row, 0) ? UnknownTime : rows.Integer(row, 0);
        const std::string_view stampText = rows.Text(row, 1);
        const QString stamp = QString::fromUtf8(stampText.data(), static_cast<qsizetype>(stampText.size()));
        record.stamp = stamp;
        record.filled = static_cast<int>(rows.Integer(row, 2));
        for (int k = 0; k < count; ++k) {
            const bool filled = k < record.filled;
            // A NULL within filled reads as NaN and one beyond filled as 0, telling apart the two
            // cases AppendValues wrote alike. For example, with filled 2, a NULL channel 1 gives
            // NaN and a NULL channel 4 gives 0.
            own[static_cast<size_t>(k)] = !rows.IsNull(row, k + 3) ? rows.Double(row, k + 3)
                : filled                                           ? std::nan("")
                                                                   : 0.0;
        }
        record.own = own.data();
        take(record);
    });
}

bool PostgresArchive::ReadReceptions(const TimeRange& range, const ReceptionTaker& take)
{
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const TableChannels channels = ChannelsOf(table);
        // Columns: bytes, filled, reception key, stamp, source name, station, then the channels
        // from index 6.
        const std::string select = "SELECT t.ax25, t.filled, r.rx_key, r.rx_stamp, s.name, s.station"
            + ChannelColumnList(table, {}, "t.") + " FROM " + ArchiveTableName(table)
            + " t JOIN reception r ON r.frame_id = t.id JOIN source s ON s.id = r.source_id WHERE ";
        const auto takeRow = [&](const PgResult& rows, int row) {
            ArchivedFrame frame;
            frame.SetAx25(rows.Bytes(row, 0));
            frame.table = table;
            frame.filled = static_cast<int>(rows.Integer(row, 1));
            const std::int64_t key = rows.Integer(row, 2);
            // The smallest int64 is the key AddReceptions gave untimed receptions.
            frame.time = key == std::numeric_limits<std::int64_t>::min() ? UnknownTime : key;
            frame.stamp = QByteArray(rows.Text(row, 3).data(), static_cast<qsizetype>(rows.Text(row, 3).size()));
            const std::string_view source = rows.Text(row, 4);
            const std::string_view station = rows.Text(row, 5);
            frame.source = QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size()));
            frame.station = QString::fromUtf8(station.data(), static_cast<qsizetype>(station.size()));
            for (int k = 0; k < channels.count; ++k) {
                frame.values[static_cast<size_t>(channels.firstChannel + k)] = !rows.IsNull(row, k + 6)
                    ? rows.Double(row, k + 6)
                    : k < frame.filled ? std::nan("")
                                       : 0.0;
            }
            take(frame);
        };
        // Timed receptions come first in time order; untimed ones follow only for an open range,
        // since a bounded one asks for times.
        if (!ReadThrough(select + RangeCondition("t.") + " ORDER BY t.rx_time, t.id", RangeParameters(range), takeRow))
            return false;
        if (!range.Bounded() && !ReadThrough(select + "t.rx_ms IS NULL ORDER BY t.id", {}, takeRow))
            return false;
    }
    return true;
}

bool PostgresArchive::ReadRecords(TableKind table, const TimeRange& range, const ArchivedRecordTaker& take)
{
    const std::string select =
        "SELECT rx_ms, rx_stamp, filled" + ChannelColumnList(table) + " FROM " + ArchiveTableName(table);
    // The time index gives the timed records in order; those without a time follow, unless a
    // bound asks for times.
    if (!TakeRecords(select + " WHERE " + RangeCondition() + " ORDER BY rx_time, id", RangeParameters(range), table,
                     take))
        return false;
    if (range.Bounded())
        return true;
    return TakeRecords(select + " WHERE rx_ms IS NULL ORDER BY id", {}, table, take);
}

bool PostgresArchive::ReadNewestRecords(TableKind table, const TimeRange& range, qint64 most,
                                        const ArchivedRecordTaker& take)
{
    const std::string columns = "rx_ms, rx_stamp, filled" + ChannelColumnList(table);
    std::vector<PgParameter> parameters;
    for (const PgParameter& bound : RangeParameters(range))
        parameters.push_back(bound);
    // $3 is the limit. The inner select takes the newest most records in the range, and the outer
    // puts them back in ascending order.
    parameters.emplace_back(Number(most));
    return TakeRecords("SELECT " + columns + " FROM (SELECT id, rx_time, " + columns + " FROM "
                           + ArchiveTableName(table) + " WHERE " + RangeCondition()
                           + " ORDER BY rx_time DESC, id DESC LIMIT $3::bigint) newest ORDER BY rx_time, id",
                       parameters, table, take);
}

std::optional<TrendLevel> PostgresArchive::ReadTrend(TableKind table, int channel, const TimeRange& range,
                                                     std::int64_t resolution, const TrendPointTaker& take)
{
    if (const QString why = ChannelOutsideTable(table, channel); !why.isEmpty()) {
        problem_ = why;
        return std::nullopt;
    }
    const TrendLevel level = TrendLevelFor(resolution);
    const std::string column = ChannelColumn(channel);
    std::string query;
    TimeRange buckets = range;
    // At record level each point is one record, its value given as both lowest and highest with a
    // count of 1.
    if (level == TrendLevel::Record) {
        query = "SELECT rx_ms, " + column + ", " + column + ", 1 FROM " + ArchiveTableName(table) + " WHERE "
            + RangeCondition() + " AND " + column + " IS NOT NULL ORDER BY rx_time, id";
    } else {
        // The levels after Record index ReductionLevels from 0, so the first of them reads the
        // first reduction.
        const ReductionLevel& reduction = ReductionLevels()[static_cast<size_t>(level) - 1];
        // The bucket the range starts in counts too.
        if (buckets.from)
            buckets.from = BucketStart(*buckets.from, reduction.bucketMs);
        // Only buckets holding values of the channel are read. For example, with one-minute
        // buckets a range from 10:05:30 starts at the 10:05:00 bucket.
        query = "SELECT bucket, " + column + "_min, " + column + "_max, " + column + "_n FROM "
            + ReductionTableName(table, reduction)
            + " WHERE ($1::bigint IS NULL OR bucket >= $1::bigint) AND ($2::bigint "
            + "IS NULL OR bucket < $2::bigint) AND " + column + "_n > 0 ORDER BY bucket";
    }
    // The bucket bounds go through RangeParameters too, so a bound beyond the timestamp limits is
    // dropped.
    const PgResult points = db_->Execute(query, RangeParameters(buckets));
    if (!points.Ok()) {
        Fail();
        return std::nullopt;
    }
    for (int row = 0; row < points.Rows(); ++row)
        take({points.Integer(row, 0), points.Double(row, 1), points.Double(row, 2), points.Integer(row, 3)});
    return level;
}

bool PostgresArchive::RedecodeTable(TableKind table, RedecodeCounts& counts)
{
    const std::string name = ArchiveTableName(table);
    // The SET list and the column list of the session table redecoded are built once: filled, then
    // v0, v1 and so on for each channel.
    std::string assignments = "filled = r.filled";
    const TableChannels channels = ChannelsOf(table);
    std::string values;
    for (int k = 0; k < channels.count; ++k) {
        assignments += ", " + ChannelColumn(channels.firstChannel + k) + " = r.v" + std::to_string(k);
        values += ", v" + std::to_string(k);
    }
    // Walks the table by id in batches, starting below any id; after ends each batch at its last
    // id.
    for (std::int64_t after = std::numeric_limits<std::int64_t>::min();;) {
        const std::array<PgParameter, 1> from = {Number(after)};
        const PgResult frames =
            db_->Execute("SELECT id, ax25 FROM " + name + " WHERE id > $1::bigint ORDER BY id LIMIT "
                             + std::to_string(RedecodeBatch),
                         from);
        if (!frames.Ok())
            return Fail();
        PgCopyRows rows;
        for (int row = 0; row < frames.Rows(); ++row) {
            after = frames.Integer(row, 0);
            // The frame views the bytes, kept here while it is decoded.
            const QByteArray ax25 = frames.Bytes(row, 1);
            Frame frame;
            frame.ax25 = ax25;
            const DecodedRecord record = DecodeFrame(frame);
            ++counts.frames;
            // A frame that now decodes to the other table is counted as refused, and its row is
            // left as it was.
            if (record.table != table) {
                ++counts.refused;
                continue;
            }
            rows.StartRow(2 + channels.count);
            rows.Int64(after);
            rows.Int32(record.filled);
            AppendValues(rows, table, record.values, record.filled);
        }
        // Each batch is written in its own transaction, so a failure keeps the batches already
        // committed.
        if (!Run("BEGIN")
            || !db_->CopyIn("COPY redecoded (id, filled" + values + ") FROM STDIN (FORMAT binary)", rows.Take()))
            return Fail();
        if (!Run("UPDATE " + name + " SET " + assignments + " FROM redecoded r WHERE " + name + ".id = r.id")
            || !Run("COMMIT"))
            return false;
        // A short batch is the last; otherwise the next select starts after the last id read.
        if (frames.Rows() < RedecodeBatch)
            return true;
    }
}

bool PostgresArchive::Redecode(RedecodeCounts& counts)
{
    // Needed for the session table redecoded.
    if (!MakeSessionTables())
        return false;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        if (!RedecodeTable(table, counts))
            return false;
    }
    // Every value may have changed: the reductions are made afresh, each from the level below.
    if (!Run("BEGIN") || !Run("SELECT pg_advisory_xact_lock(" + Number(AdditionLock) + ")"))
        return false;
    // The rebuild runs under the addition lock, so no addition merges into a level while it is
    // being remade.
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        for (const ReductionLevel& level : ReductionLevels()) {
            if (!Run(ServerRebuildReductionSql(table, level)))
                return false;
        }
    }
    return Run("COMMIT");
}

std::unique_ptr<ArchiveStore> OpenServerArchive(const QString& archive, ArchiveAccess access, QString& problem)
{
    const QString shown = ShownServerAddress(archive);
    // The address is shown, logged and kept in the settings: a password in it would be too.
    if (AddressHoldsPassword(archive)) {
        // Refused before any connection is made.
        problem = shown
            + QStringLiteral(": the address holds a password, which would be shown and stored in the "
                             "clear; put it in ~/.pgpass or PGPASSWORD instead");
        return nullptr;
    }
    auto db = std::make_unique<PgConnection>(archive);
    if (!db->Connected()) {
        problem = QStringLiteral("cannot reach archive ") + shown + QStringLiteral(": ") + db->Error();
        return nullptr;
    }
    // The same look MakeSchema makes again under its lock, since another station may make the
    // tables in between.
    const PgResult head = db->Execute("SELECT to_regclass('skarvel_archive') IS NOT NULL");
    if (!head.Ok()) {
        problem = shown + QStringLiteral(": ") + db->Error();
        return nullptr;
    }
    if (head.Text(0, 0) != "t") {
        // A reader never makes tables, so an address without them is refused.
        if (access == ArchiveAccess::Read) {
            problem = shown + QStringLiteral(" holds no archive of this program");
            return nullptr;
        }
        if (!MakeSchema(*db)) {
            problem = shown + QStringLiteral(": ") + db->Error();
            return nullptr;
        }
    }
    const PgResult version = db->Execute("SELECT max(version) FROM skarvel_archive");
    // An empty version table gives a NULL max and is refused just as a failed query is.
    if (!version.Ok() || version.IsNull(0, 0)) {
        problem = shown + QStringLiteral(" is no archive of this program: ") + db->Error();
        return nullptr;
    }
    // Older versions open; only a newer one is refused.
    if (version.Integer(0, 0) > ServerSchemaVersion) {
        problem = shown
            + QStringLiteral(" holds an archive of a newer version (%1) than this program reads (%2)")
                  .arg(version.Integer(0, 0))
                  .arg(ServerSchemaVersion);
        return nullptr;
    }
    return std::make_unique<PostgresArchive>(std::move(db), shown);
}

}  // namespace skarvel
