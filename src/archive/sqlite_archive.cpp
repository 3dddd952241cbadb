/*
 * Keeps decoded frames, their receptions and their sources in one SQLite file, with per-table
 * reductions that hold per-bucket record counts and channel extremes in step with the records. Add
 * runs one IMMEDIATE transaction per batch: AddOne looks each frame up in known_ or by fingerprint
 * and bytes, inserts new records, adds a reception and moves a record's time earlier where an
 * earlier one arrives. It gathers reduction changes in newRecords_ and remade_, which
 * RefreshReductions applies before COMMIT. Any failure goes through Fail, which rolls back and
 * drops the in-memory caches. Reads prepare their statements per call and hand rows to callbacks.
 */
#include "archive/sqlite_archive.h"

#include "archive/archive_columns.h"
#include "archive/archive_reductions.h"
#include "archive/range_tally.h"
#include "archive/sqlite_statements.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/record_tables.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace skarvel {

namespace {

// Stands in known_ for a time not yet read from the file, or for a record without a time; AddOne
// reads the stored time where it meets this value.
constexpr std::int64_t LatestKnown = std::numeric_limits<std::int64_t>::max();

// Redecoding reads and writes this many frames per transaction.
constexpr int RedecodeBatch = 4096;

// Beacon records use slot 0, and every other table slot 1, of tables_, newRecords_ and remade_.
size_t TableIndex(TableKind table)
{
    return table == TableKind::Beacon ? 0 : 1;
}

// The range's bounds as the query's first two parameters: any time a record can have where the
// range has no bound.
void BindRange(SqliteStatement& statement, const TimeRange& range)
{
    // An open side takes extreme values, so the same query serves bounded and unbounded ranges.
    statement.BindInteger(1, range.from.value_or(std::numeric_limits<std::int64_t>::min() + 1));
    statement.BindInteger(2, range.to.value_or(std::numeric_limits<std::int64_t>::max()));
}

// Binds the values of a record's own channels from parameter first on: those the decode did not
// fill as NULL (SQLite stores NaN as NULL too; filled tells the two apart). How many it bound.
int BindValues(SqliteStatement& statement, int first, TableKind table, const ChannelValues& values, int filled)
{
    // With a table of 5 channels and filled 3, parameters first to first+2 take values and first+3
    // and first+4 take NULL; 5 is returned.
    const TableChannels channels = ChannelsOf(table);
    for (int k = 0; k < channels.count; ++k) {
        if (k < filled)
            statement.BindDouble(first + k, values[static_cast<size_t>(channels.firstChannel + k)]);
        else
            statement.BindNull(first + k);
    }
    return channels.count;
}

}  // namespace

// Prepares the statements reused across additions once. lastId_ yields the highest id over both
// record tables, 0 when both are empty. Each table gets clear, fill and merge statements for every
// reduction level, at that level's ReductionIndex.
SqliteArchive::SqliteArchive(SqliteDatabase db, QString path)
    : db_(std::move(db)),
      path_(std::move(path)),
      lastId_(db_.get(),
              "SELECT max(coalesce((SELECT max(id) FROM beacon), 0), coalesce((SELECT max(id) FROM obc), 0))"),
      addSource_(db_.get(), "INSERT OR IGNORE INTO source (name, station) VALUES (?1, ?2)"),
      findSource_(db_.get(), "SELECT id FROM source WHERE name = ?1 AND station = ?2"),
      insertReception_(
          db_.get(), "INSERT OR IGNORE INTO reception (frame_id, source_id, rx_key, rx_stamp) VALUES (?1, ?2, ?3, ?4)")
{
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        TableStatements& statements = tables_[TableIndex(table)];
        statements.find = SqliteStatement(db_.get(), FindSql(table));
        statements.insert = SqliteStatement(db_.get(), InsertRecordSql(table));
        statements.takeEarlierTime = SqliteStatement(db_.get(), EarlierTimeSql(table));
        statements.timeOf = SqliteStatement(
            db_.get(), std::string("SELECT rx_time FROM ") + ArchiveTableName(table) + " WHERE id = ?1");
        for (const ReductionLevel& level : ReductionLevels()) {
            const size_t index = ReductionIndex(level);
            statements.clearReduction[index] = SqliteStatement(db_.get(), ClearReductionSql(table, level));
            statements.fillReduction[index] = SqliteStatement(db_.get(), FillReductionSql(table, level));
            statements.mergeReduction[index] = SqliteStatement(db_.get(), MergeReductionSql(table, level));
        }
    }
}

// Rolls back the open transaction and drops every cache that may hold ids or pending reduction
// changes from it. known_ is emptied, so holdsEveryFrame_ must go false too. It returns false so
// callers can return its result.
bool SqliteArchive::Fail()
{
    // Sources and frames added in the transaction are gone with it.
    sourceIds_.clear();
    lastSource_.reset();
    for (size_t t = 0; t < remade_.size(); ++t) {
        remade_[t].clear();
        newRecords_[t].Clear();
    }
    known_.Clear();
    holdsEveryFrame_ = false;
    problem_ = path_ + QStringLiteral(": ") + SqliteError(db_.get());
    SqliteExecute(db_.get(), "ROLLBACK");
    return false;
}

std::optional<std::int64_t> SqliteArchive::FindFrame(const ArchivedFrame& frame, bool& found)
{
    // Frames that share a fingerprint are told apart by their bytes.
    SqliteStatement& find = tables_[TableIndex(frame.table)].find;
    find.BindInteger(1, frame.Key().fingerprint);
    found = false;
    std::int64_t id = 0;
    // Steps through the rows sharing the fingerprint until one has the same AX.25 bytes; id is
    // meaningful only when found.
    while (!found && find.Step()) {
        found = find.Blob(1) == QByteArrayView(frame.Ax25());
        id = find.Integer(0);
    }
    // Running out of rows is a plain miss; a step that neither gave a row nor finished is a
    // failure.
    const bool failed = !found && !find.Done();
    find.Reset();
    if (failed)
        return std::nullopt;
    return id;
}

std::optional<std::int64_t> SqliteArchive::SourceId(const ArchivedFrame& frame)
{
    // Frames come file by file: most have the source of the one before.
    if (lastSource_ && frame.source == lastSource_->name && frame.station == lastSource_->station)
        return lastSource_->id;
    const QString key = frame.source + u'\n' + frame.station;
    if (const auto known = sourceIds_.constFind(key); known != sourceIds_.constEnd()) {
        lastSource_ = KnownSource{frame.source, frame.station, *known};
        return *known;
    }
    for (SqliteStatement* statement : {&addSource_, &findSource_}) {
        statement->BindText(1, frame.source);
        statement->BindText(2, frame.station);
    }
    // INSERT OR IGNORE leaves an existing source in place, so the SELECT that follows finds the id
    // whether the source was new or not.
    if (!addSource_.Run() || !findSource_.Step())
        return std::nullopt;
    const std::int64_t id = findSource_.Integer(0);
    findSource_.Reset();
    sourceIds_.insert(key, id);
    lastSource_ = KnownSource{frame.source, frame.station, id};
    return id;
}

SqliteArchive::FrameLookup SqliteArchive::Lookup(const ArchivedFrame& frame)
{
    FrameLookup lookup;
    // A frame known_ holds needs no query; its entry lets AddOne read and move the cached time.
    if (KnownFrames::Entry* known = known_.Find(frame.Key())) {
        lookup.id = known->id;
        lookup.known = known;
        return lookup;
    }
    // When the store holds every frame of the file, a frame known_ lacks is new and id stays
    // empty.
    if (holdsEveryFrame_)
        return lookup;
    bool found = false;
    const std::optional<std::int64_t> id = FindFrame(frame, found);
    lookup.failed = !id;
    if (found) {
        lookup.id = id;
        // Its stored time is not read here, so it is remembered as LatestKnown; known may still
        // come back null where known_ did not keep it.
        Remember(frame.Key(), *id, LatestKnown);
        lookup.known = known_.Find(frame.Key());
    }
    return lookup;
}

void SqliteArchive::Remember(const FrameKey& key, std::int64_t id, std::int64_t time)
{
    // A store that forgot frames asks the file for those it meets again.
    if (!known_.Remember(key, id, time))
        holdsEveryFrame_ = false;
}

// Adds one frame within Add's transaction. A new frame gets a record row and its values go into
// newRecords_; a stored one only counts as already there. Either way a reception row follows. A
// new reception earlier than the stored record moves the record's time back and marks its minutes
// for remaking.
bool SqliteArchive::AddOne(const ArchivedFrame& frame, AddCounts& counts)
{
    const FrameLookup lookup = Lookup(frame);
    const std::optional<std::int64_t> source = SourceId(frame);
    if (lookup.failed || !source)
        return false;
    const bool found = lookup.id.has_value();
    const std::optional<std::int64_t> time =
        frame.time == UnknownTime ? std::nullopt : std::optional<std::int64_t>(frame.time);
    TableStatements& table = tables_[TableIndex(frame.table)];
    std::int64_t id = 0;
    if (!found) {
        // Numbered as they come, so that new records are appended, not spread over the file.
        id = nextId_++;
        // Parameters: 1 id, 2 time or NULL, 3 stamp, 4 filled, then the channels from 5. With 5
        // channels the fingerprint is 10 and the AX.25 bytes 11.
        table.insert.BindInteger(1, id);
        table.insert.BindOptionalInteger(2, time);
        table.insert.BindUtf8(3, frame.stamp);
        table.insert.BindInteger(4, frame.filled);
        const int count = BindValues(table.insert, 5, frame.table, frame.values, frame.filled);
        table.insert.BindInteger(5 + count, frame.Key().fingerprint);
        table.insert.BindBlob(6 + count, frame.Ax25());
        if (!table.insert.Run())
            return false;
        // An untimed record is remembered as LatestKnown and stays out of newRecords_, as it
        // belongs to no bucket.
        Remember(frame.Key(), id, time.value_or(LatestKnown));
        if (time)
            newRecords_[TableIndex(frame.table)].Add(*time, frame.values, frame.filled);
        ++counts.records;
    } else {
        id = *lookup.id;
        ++counts.alreadyThere;
    }
    // The key of the receptions takes a reception the archive holds already.
    insertReception_.BindInteger(1, id);
    insertReception_.BindInteger(2, *source);
    // An untimed reception stores the smallest int64 as rx_key, which ReadReceptions turns back
    // into UnknownTime.
    insertReception_.BindInteger(3, time.value_or(std::numeric_limits<std::int64_t>::min()));
    insertReception_.BindUtf8(4, frame.stamp);
    if (!insertReception_.Run())
        return false;
    // No row changed: the reception was stored already, so receptions is not counted and the
    // record's time stays.
    if (sqlite3_changes(db_.get()) == 0)
        return true;
    ++counts.receptions;
    // Times only ever move earlier, so a record known to be at or before this one stays.
    if (!found || !time || (lookup.known && lookup.known->time <= *time))
        return true;
    // The stored time comes from known_ where it was cached, otherwise from the file.
    std::optional<std::int64_t> before;
    if (lookup.known && lookup.known->time != LatestKnown)
        before = lookup.known->time;
    else if (!StoredTime(frame.table, id, before))
        return false;
    // The stored time is already no later, so only the cache learns it.
    if (before && *before <= *time) {
        if (lookup.known)
            lookup.known->time = *before;
        return true;
    }
    if (lookup.known)
        lookup.known->time = *time;
    table.takeEarlierTime.BindInteger(1, id);
    table.takeEarlierTime.BindInteger(2, *time);
    table.takeEarlierTime.BindUtf8(3, frame.stamp);
    if (!table.takeEarlierTime.Run())
        return false;
    // A record that leaves its minute for an earlier one: both are made afresh. Within the
    // minute every reduction stays as it was.
    const std::int64_t minute = ReductionLevels().front().bucketMs;
    // With minutes of 60000, a move from 125000 to 118000 remakes buckets 120000 and 60000, while
    // a move to 121000 stays in 120000 and remakes nothing. A record that had no time was in no
    // bucket, so only its new minute is remade.
    if (!before || BucketStart(*before, minute) != BucketStart(*time, minute)) {
        std::vector<std::int64_t>& remade = remade_[TableIndex(frame.table)];
        remade.push_back(*time);
        if (before)
            remade.push_back(*before);
    }
    return true;
}

bool SqliteArchive::StoredTime(TableKind table, std::int64_t id, std::optional<std::int64_t>& time)
{
    SqliteStatement& timeOf = tables_[TableIndex(table)].timeOf;
    timeOf.BindInteger(1, id);
    const bool stepped = timeOf.Step();
    // A step that neither gave a row nor finished is an error; the statement is reset either way
    // so it can run again.
    if (!stepped && !timeOf.Done()) {
        timeOf.Reset();
        return false;
    }
    time = stepped && !timeOf.IsNull(0) ? std::optional<std::int64_t>(timeOf.Integer(0)) : std::nullopt;
    timeOf.Reset();
    return true;
}

// Binds 1 the bucket start and 2 its records, then three parameters per channel from 3: lowest,
// highest and count, so channel 1 takes 6, 7 and 8. A channel without values binds NULL extremes
// instead of the infinities it holds.
bool SqliteArchive::MergeBucket(SqliteStatement& merge, std::int64_t start, const ReductionDelta::Bucket& bucket)
{
    merge.BindInteger(1, start);
    merge.BindInteger(2, bucket.records);
    int parameter = 3;
    for (size_t k = 0; k < bucket.counts.size(); ++k) {
        if (bucket.counts[k] > 0) {
            merge.BindDouble(parameter, bucket.lowest[k]);
            merge.BindDouble(parameter + 1, bucket.highest[k]);
        } else {
            merge.BindNull(parameter);
            merge.BindNull(parameter + 1);
        }
        merge.BindInteger(parameter + 2, bucket.counts[k]);
        parameter += 3;
    }
    return merge.Run();
}

// Runs per table, level by level from the finest. The times in remade_ are rounded to the level's
// bucket start and made unique. Buckets of new records outside them are merged into stored rows,
// and each run of adjacent remade buckets is cleared and filled anew. remade_ and newRecords_ are
// emptied at the end, so the next transaction starts with nothing pending.
bool SqliteArchive::RefreshReductions()
{
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const size_t t = TableIndex(table);
        TableStatements& statements = tables_[t];
        std::vector<std::int64_t>& remade = remade_[t];
        // Each level's buckets are made from the level below, already brought up to date.
        for (const ReductionLevel& level : ReductionLevels()) {
            const size_t index = ReductionIndex(level);
            // With a bucket of 3600000, minute starts 60000 and 120000 both become 0, and unique
            // keeps one.
            for (std::int64_t& bucket : remade)
                bucket = BucketStart(bucket, level.bucketMs);
            std::sort(remade.begin(), remade.end());
            remade.erase(std::unique(remade.begin(), remade.end()), remade.end());
            // A bucket made afresh takes the new records from the level below instead.
            const bool minutes = index == 0;
            const std::map<std::int64_t, ReductionDelta::Bucket> gathered =
                minutes ? std::map<std::int64_t, ReductionDelta::Bucket>() : newRecords_[t].At(level);
            for (const auto& [start, bucket] : minutes ? newRecords_[t].Minutes() : gathered) {
                // binary_search relies on remade being sorted. A remade bucket is skipped here,
                // since its fill already takes in the new records.
                if (!std::binary_search(remade.begin(), remade.end(), start)
                    && !MergeBucket(statements.mergeReduction[index], start, bucket))
                    return false;
            }
            // Neighbouring buckets in one span, so that a pass is a statement or two.
            for (size_t first = 0; first < remade.size();) {
                size_t last = first;
                // With buckets of 60000, starts 60000, 120000 and 240000 give the spans 60000 to
                // 180000 and 240000 to 300000.
                while (last + 1 < remade.size() && remade[last + 1] == remade[last] + level.bucketMs)
                    ++last;
                for (SqliteStatement* statement :
                     {&statements.clearReduction[index], &statements.fillReduction[index]}) {
                    statement->BindInteger(1, remade[first]);
                    statement->BindInteger(2, remade[last] + level.bucketMs);
                    if (!statement->Run())
                        return false;
                }
                first = last + 1;
            }
        }
        remade.clear();
        newRecords_[t].Clear();
    }
    return true;
}

// Adds a batch in one transaction; counts grow only after COMMIT, so a failed batch adds nothing
// to them.
bool SqliteArchive::Add(std::span<const ArchivedFrame> frames, AddCounts& counts)
{
    // SQLite goes on writing into a file removed under it, where nobody would find the frames;
    // the writer opens the path afresh instead.
    if (!QFileInfo::exists(path_)) {
        problem_ = path_ + QStringLiteral(": the file was removed");
        return false;
    }
    // IMMEDIATE takes the write lock at once, so two writers wait for each other instead of
    // failing when a reading transaction would have to become a writing one.
    if (!SqliteExecute(db_.get(), "BEGIN IMMEDIATE"))
        return Fail();
    // Read under the write lock, so frames another writer added before are counted.
    if (!lastId_.Step())
        return Fail();
    const std::int64_t lastId = lastId_.Integer(0);
    lastId_.Reset();
    // An empty archive, or one only this store has added to since, holds no frame it does not know.
    holdsEveryFrame_ = added_ ? holdsEveryFrame_ && lastId == nextId_ - 1 : lastId == 0;
    nextId_ = lastId + 1;
    AddCounts added;
    for (const ArchivedFrame& frame : frames) {
        if (!AddOne(frame, added))
            return Fail();
    }
    if (!RefreshReductions() || !SqliteExecute(db_.get(), "COMMIT"))
        return Fail();
    added_ = true;
    counts += added;
    return true;
}

// Wires TallyRange to this file. Edge times come from the timed records in range, piece counts
// from sums of a reduction's records column or from counts of records, and untimed counts from
// NULL times. Any failed query goes through Fail, so Problem tells why.
std::optional<RangeTally> SqliteArchive::Tally(TableKind table, const TimeRange& range)
{
    const std::string name = ArchiveTableName(table);
    // A count or sum of one row, its bounds the first two parameters.
    const auto number = [this](const std::string& sql, std::int64_t from, std::int64_t to) -> std::optional<qint64> {
        SqliteStatement query(db_.get(), sql);
        query.BindInteger(1, from);
        query.BindInteger(2, to);
        return query.Step() ? std::optional<qint64>(query.Integer(0)) : std::nullopt;
    };
    const TallyQueries queries{
        [&](bool latest) -> std::optional<std::int64_t> {
            SqliteStatement edge(db_.get(),
                                 "SELECT rx_time FROM " + name + " WHERE rx_time >= ?1 AND rx_time < ?2 "
                                     + "ORDER BY rx_time" + (latest ? " DESC" : "") + " LIMIT 1");
            BindRange(edge, range);
            if (edge.Step())
                return edge.Integer(0);
            // No row means the range holds no timed record, reported as UnknownTime; an unfinished
            // step is a failure.
            return edge.Done() ? std::optional<std::int64_t>(UnknownTime) : std::nullopt;
        },
        [&](std::span<const TallyPart> parts) -> std::optional<qint64> {
            qint64 records = 0;
            for (const TallyPart& part : parts) {
                const std::optional<qint64> count = part.level
                    ? number("SELECT coalesce(sum(records), 0) FROM " + ReductionTableName(table, *part.level)
                                 + " WHERE bucket >= ?1 AND bucket < ?2",
                             part.from, part.to)
                    : number("SELECT count(*) FROM " + name + " WHERE rx_time >= ?1 AND rx_time < ?2", part.from,
                             part.to);
                if (!count)
                    return std::nullopt;
                records += *count;
            }
            return records;
        },
        [&]() -> std::optional<qint64> {
            SqliteStatement untimed(db_.get(), "SELECT count(*) FROM " + name + " WHERE rx_time IS NULL");
            return untimed.Step() ? std::optional<qint64>(untimed.Integer(0)) : std::nullopt;
        }};
    const std::optional<RangeTally> tally = TallyRange(range, queries);
    if (!tally)
        Fail();
    return tally;
}

// Rows carry rx_time, stamp and filled in columns 0 to 2 and the channels from 3.
bool SqliteArchive::TakeRecords(SqliteStatement& query, TableKind table, const ArchivedRecordTaker& take)
{
    if (!query.Prepared())
        return Fail();
    const int count = ChannelsOf(table).count;
    // One buffer serves all rows: record.own points into it, so its values hold only during that
    // row's take.
    std::vector<double> own(static_cast<size_t>(count));
    while (query.Step()) {
        ArchivedRecord record;
        record.time = query.IsNull(0) ? UnknownTime : query.Integer(0);
        const QString stamp = query.Text(1);
        record.stamp = stamp;
        record.filled = static_cast<int>(query.Integer(2));
        for (int k = 0; k < count; ++k) {
            const bool filled = k < record.filled;
            // A NULL within filled was a NaN from the decode; beyond filled the channel was not
            // decoded and reads as 0.
            own[static_cast<size_t>(k)] = !query.IsNull(k + 3) ? query.Double(k + 3) : filled ? std::nan("") : 0.0;
        }
        record.own = own.data();
        take(record);
    }
    // Fail returns false, so this is true only when the rows ran out without error.
    return query.Done() || Fail();
}

bool SqliteArchive::ReadRecords(TableKind table, const TimeRange& range, const ArchivedRecordTaker& take)
{
    const std::string select =
        "SELECT rx_time, rx_stamp, filled" + ChannelColumnList(table) + " FROM " + ArchiveTableName(table);
    // The time index gives the timed records in order; those without a time follow, unless a
    // bound asks for times.
    SqliteStatement timed(db_.get(), select + " WHERE rx_time >= ?1 AND rx_time < ?2 ORDER BY rx_time, id");
    BindRange(timed, range);
    if (!TakeRecords(timed, table, take))
        return false;
    if (range.Bounded())
        return true;
    SqliteStatement untimed(db_.get(), select + " WHERE rx_time IS NULL ORDER BY id");
    return TakeRecords(untimed, table, take);
}

bool SqliteArchive::ReadNewestRecords(TableKind table, const TimeRange& range, qint64 most,
                                      const ArchivedRecordTaker& take)
{
    const std::string columns = "rx_time, rx_stamp, filled" + ChannelColumnList(table);
    // The inner query picks the most newest records by descending time and id, and the outer one
    // hands them on oldest first. With most 3 and times 1 to 5, the taker gets 3, 4 and 5.
    SqliteStatement newest(db_.get(),
                           "SELECT " + columns + " FROM (SELECT id, " + columns + " FROM " + ArchiveTableName(table)
                               + " WHERE rx_time >= ?1 AND rx_time < ?2 ORDER BY rx_time DESC, id DESC "
                                 "LIMIT ?3) ORDER BY rx_time, id");
    BindRange(newest, range);
    newest.BindInteger(3, most);
    return TakeRecords(newest, table, take);
}

std::optional<TrendLevel> SqliteArchive::ReadTrend(TableKind table, int channel, const TimeRange& range,
                                                   std::int64_t resolution, const TrendPointTaker& take)
{
    if (const QString why = ChannelOutsideTable(table, channel); !why.isEmpty()) {
        problem_ = why;
        return std::nullopt;
    }
    const TrendLevel level = TrendLevelFor(resolution);
    const std::string column = ChannelColumn(channel);
    SqliteStatement query;
    TimeRange buckets = range;
    // The Record level reads the records themselves, each value serving as lowest and highest with
    // a count of 1.
    if (level == TrendLevel::Record) {
        query = SqliteStatement(db_.get(),
                                "SELECT rx_time, " + column + ", " + column + ", 1 FROM " + ArchiveTableName(table)
                                    + " WHERE rx_time >= ?1 AND rx_time < ?2 AND " + column
                                    + " IS NOT NULL ORDER BY rx_time, id");
    } else {
        // The levels after Record map in order onto ReductionLevels, hence the one taken off.
        const ReductionLevel& reduction = ReductionLevels()[static_cast<size_t>(level) - 1];
        // The bucket the range starts in counts too.
        if (buckets.from)
            buckets.from = BucketStart(*buckets.from, reduction.bucketMs);
        query = SqliteStatement(db_.get(),
                                "SELECT bucket, " + column + "_min, " + column + "_max, " + column + "_n FROM "
                                    + ReductionTableName(table, reduction) + " WHERE bucket >= ?1 AND bucket < ?2 AND "
                                    + column + "_n > 0 ORDER BY bucket");
    }
    if (!query.Prepared()) {
        Fail();
        return std::nullopt;
    }
    // With buckets of 60000, a range from 90000 starts reading at bucket 60000. The end is not
    // rounded, as a bucket starting before it already falls inside.
    BindRange(query, buckets);
    while (query.Step())
        take({query.Integer(0), query.Double(1), query.Double(2), query.Integer(3)});
    if (!query.Done()) {
        Fail();
        return std::nullopt;
    }
    return level;
}

// For each table, hands on one frame per reception: timed ones by time then id and, for a range
// without bounds, untimed ones after. Each frame carries its reception's time, stamp, source and
// station, and its values rebuilt as in TakeRecords.
bool SqliteArchive::ReadReceptions(const TimeRange& range, const ReceptionTaker& take)
{
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const std::string select = "SELECT t.ax25, t.filled, r.rx_key, r.rx_stamp, s.name, s.station"
            + ChannelColumnList(table, {}, "t.") + " FROM " + ArchiveTableName(table)
            + " t JOIN reception r ON r.frame_id = t.id JOIN source s ON s.id = r.source_id WHERE ";
        const TableChannels channels = ChannelsOf(table);
        SqliteStatement timed(db_.get(), select + "t.rx_time >= ?1 AND t.rx_time < ?2 ORDER BY t.rx_time, t.id");
        BindRange(timed, range);
        SqliteStatement untimed(db_.get(), select + "t.rx_time IS NULL ORDER BY t.id");
        for (SqliteStatement* query : {&timed, &untimed}) {
            if (query == &untimed && range.Bounded())
                break;
            if (!query->Prepared())
                return Fail();
            while (query->Step()) {
                ArchivedFrame frame;
                frame.SetAx25(query->Blob(0).toByteArray());
                frame.table = table;
                frame.filled = static_cast<int>(query->Integer(1));
                const std::int64_t key = query->Integer(2);
                frame.time = key == std::numeric_limits<std::int64_t>::min() ? UnknownTime : key;
                frame.stamp = query->Text(3).toUtf8();
                frame.source = query->Text(4);
                frame.station = query->Text(5);
                for (int k = 0; k < channels.count; ++k) {
                    frame.values[static_cast<size_t>(channels.firstChannel + k)] = !query->IsNull(k + 6)
                        ? query->Double(k + 6)
                        : k < frame.filled ? std::nan("")
                                           : 0.0;
                }
                take(frame);
            }
            if (!query->Done())
                return Fail();
        }
    }
    return true;
}

// Redecodes up to RedecodeBatch records with ids after after, in one transaction; after moves to
// the last id read, so the next call goes on from there. Frames that now decode to another table
// are counted refused and left alone. more is true when the batch was full, so a table of exactly
// 4096 frames takes one more, empty, call.
bool SqliteArchive::RedecodeFrom(TableKind table, std::int64_t& after, RedecodeCounts& counts, bool& more)
{
    if (!SqliteExecute(db_.get(), "BEGIN IMMEDIATE"))
        return Fail();
    SqliteStatement frames(db_.get(),
                           std::string("SELECT id, ax25, rx_time FROM ") + ArchiveTableName(table)
                               + " WHERE id > ?1 ORDER BY id LIMIT ?2");
    frames.BindInteger(1, after);
    frames.BindInteger(2, RedecodeBatch);
    SqliteStatement update(db_.get(), UpdateValuesSql(table));
    int read = 0;
    while (frames.Step()) {
        ++read;
        after = frames.Integer(0);
        Frame frame;
        frame.ax25 = frames.Blob(1);
        const DecodedRecord record = DecodeFrame(frame);
        ++counts.frames;
        if (record.table != table) {
            ++counts.refused;
            continue;
        }
        update.BindInteger(1, after);
        update.BindInteger(2, record.filled);
        BindValues(update, 3, table, record.values, record.filled);
        if (!update.Run())
            return Fail();
        // A timed record's bucket is remade, since its new values can change extremes that a merge
        // cannot take out.
        if (!frames.IsNull(2))
            remade_[TableIndex(table)].push_back(frames.Integer(2));
    }
    if (!frames.Done() || !RefreshReductions() || !SqliteExecute(db_.get(), "COMMIT"))
        return Fail();
    more = read == RedecodeBatch;
    return true;
}

// Goes through each table from the lowest id, batch after batch, until a batch comes back short. A
// failure stops the whole pass, while batches committed before it stay.
bool SqliteArchive::Redecode(RedecodeCounts& counts)
{
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        std::int64_t after = 0;
        for (bool more = true; more;) {
            if (!RedecodeFrom(table, after, counts, more))
                return false;
        }
    }
    return true;
}

}  // namespace skarvel
