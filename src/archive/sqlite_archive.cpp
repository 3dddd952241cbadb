#include "archive/sqlite_archive.h"

#include "archive/archive_columns.h"
#include "archive/sqlite_statements.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/record_tables.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace skarvel {

namespace {

constexpr std::int64_t LatestKnown = std::numeric_limits<std::int64_t>::max();

// Redecoding reads and writes this many frames per transaction.
constexpr int RedecodeBatch = 4096;

size_t TableIndex(TableKind table)
{
    return table == TableKind::Beacon ? 0 : 1;
}

// The range's bounds as the query's first two parameters: any time a record can have where the
// range has no bound.
void BindRange(SqliteStatement& statement, const TimeRange& range)
{
    statement.BindInteger(1, range.from.value_or(std::numeric_limits<std::int64_t>::min() + 1));
    statement.BindInteger(2, range.to.value_or(std::numeric_limits<std::int64_t>::max()));
}

// Binds the values of a record's own channels from parameter first on: those the decode did not
// fill as NULL (SQLite stores NaN as NULL too; filled tells the two apart). How many it bound.
int BindValues(SqliteStatement& statement, int first, TableKind table, const ChannelValues& values, int filled)
{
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
    for (TableKind table : {TableKind::Beacon, TableKind::Obc})
        tables_[TableIndex(table)] = {SqliteStatement(db_.get(), FindSql(table)),
                                      SqliteStatement(db_.get(), InsertRecordSql(table)),
                                      SqliteStatement(db_.get(), EarlierTimeSql(table))};
}

bool SqliteArchive::Fail()
{
    // Sources and frames added in the transaction are gone with it.
    sourceIds_.clear();
    lastSource_.reset();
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
    while (!found && find.Step()) {
        found = find.Blob(1) == QByteArrayView(frame.Ax25());
        id = find.Integer(0);
    }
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
    if (KnownFrames::Entry* known = known_.Find(frame.Key())) {
        lookup.id = known->id;
        lookup.known = known;
        return lookup;
    }
    if (holdsEveryFrame_)
        return lookup;
    bool found = false;
    const std::optional<std::int64_t> id = FindFrame(frame, found);
    lookup.failed = !id;
    if (found) {
        lookup.id = id;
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
        table.insert.BindInteger(1, id);
        table.insert.BindOptionalInteger(2, time);
        table.insert.BindUtf8(3, frame.stamp);
        table.insert.BindInteger(4, frame.filled);
        const int count = BindValues(table.insert, 5, frame.table, frame.values, frame.filled);
        table.insert.BindInteger(5 + count, frame.Key().fingerprint);
        table.insert.BindBlob(6 + count, frame.Ax25());
        if (!table.insert.Run())
            return false;
        Remember(frame.Key(), id, time.value_or(LatestKnown));
        ++counts.records;
    } else {
        id = *lookup.id;
        ++counts.alreadyThere;
    }
    // The key of the receptions takes a reception the archive holds already.
    insertReception_.BindInteger(1, id);
    insertReception_.BindInteger(2, *source);
    insertReception_.BindInteger(3, time.value_or(std::numeric_limits<std::int64_t>::min()));
    insertReception_.BindUtf8(4, frame.stamp);
    if (!insertReception_.Run())
        return false;
    if (sqlite3_changes(db_.get()) == 0)
        return true;
    ++counts.receptions;
    // Times only ever move earlier, so a record known to be at or before this one stays.
    if (!found || !time || (lookup.known && lookup.known->time <= *time))
        return true;
    if (lookup.known)
        lookup.known->time = *time;
    table.takeEarlierTime.BindInteger(1, id);
    table.takeEarlierTime.BindInteger(2, *time);
    table.takeEarlierTime.BindUtf8(3, frame.stamp);
    return table.takeEarlierTime.Run();
}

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
    if (!SqliteExecute(db_.get(), "COMMIT"))
        return Fail();
    added_ = true;
    counts += added;
    return true;
}

std::optional<RangeTally> SqliteArchive::Tally(TableKind table, const TimeRange& range)
{
    const std::string name = ArchiveTableName(table);
    SqliteStatement timed(db_.get(),
                          "SELECT count(*), min(rx_time), max(rx_time) FROM " + name
                              + " WHERE rx_time >= ?1 AND rx_time < ?2");
    BindRange(timed, range);
    if (!timed.Step()) {
        Fail();
        return std::nullopt;
    }
    RangeTally tally;
    tally.records = timed.Integer(0);
    if (tally.records > 0) {
        tally.first = timed.Integer(1);
        tally.last = timed.Integer(2);
    }
    if (!range.Bounded()) {
        SqliteStatement untimed(db_.get(), "SELECT count(*) FROM " + name + " WHERE rx_time IS NULL");
        if (!untimed.Step()) {
            Fail();
            return std::nullopt;
        }
        tally.records += untimed.Integer(0);
    }
    return tally;
}

bool SqliteArchive::ReadRecords(TableKind table, const TimeRange& range, const ArchivedRecordTaker& take)
{
    const std::string select =
        "SELECT rx_time, rx_stamp, filled" + ChannelColumnList(table) + " FROM " + ArchiveTableName(table);
    // The time index gives the timed records in order; those without a time follow, unless a
    // bound asks for times.
    std::vector<SqliteStatement> queries;
    queries.emplace_back(db_.get(), select + " WHERE rx_time >= ?1 AND rx_time < ?2 ORDER BY rx_time, id");
    BindRange(queries.back(), range);
    if (!range.Bounded())
        queries.emplace_back(db_.get(), select + " WHERE rx_time IS NULL ORDER BY id");
    const int count = ChannelsOf(table).count;
    std::vector<double> own(static_cast<size_t>(count));
    for (SqliteStatement& query : queries) {
        if (!query.Prepared())
            return Fail();
        while (query.Step()) {
            ArchivedRecord record;
            record.time = query.IsNull(0) ? UnknownTime : query.Integer(0);
            const QString stamp = query.Text(1);
            record.stamp = stamp;
            record.filled = static_cast<int>(query.Integer(2));
            for (int k = 0; k < count; ++k) {
                const bool filled = k < record.filled;
                own[static_cast<size_t>(k)] = !query.IsNull(k + 3) ? query.Double(k + 3) : filled ? std::nan("") : 0.0;
            }
            record.own = own.data();
            take(record);
        }
        if (!query.Done())
            return Fail();
    }
    return true;
}

bool SqliteArchive::RedecodeFrom(TableKind table, std::int64_t& after, RedecodeCounts& counts, bool& more)
{
    if (!SqliteExecute(db_.get(), "BEGIN IMMEDIATE"))
        return Fail();
    SqliteStatement frames(db_.get(),
                           std::string("SELECT id, ax25 FROM ") + ArchiveTableName(table)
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
    }
    if (!frames.Done() || !SqliteExecute(db_.get(), "COMMIT"))
        return Fail();
    more = read == RedecodeBatch;
    return true;
}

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
