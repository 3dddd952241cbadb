#include "archive/postgres_archive.h"

#include "archive/archive_columns.h"
#include "archive/postgres_schema.h"
#include "archive/range_tally.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/record_tables.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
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

std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

// A double as COPY reads it: the shortest text that reads back the same.
void AppendDouble(QByteArray& row, double value)
{
    if (std::isinf(value)) {
        row += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    row.append(text.data(), written.ptr - text.data());
}

// The values of a record's own channels, then NULL up to the larger table's count. A channel the
// decode did not fill, and a value that is no number, are NULL as in the SQLite store (filled
// tells the two apart).
void AppendValues(QByteArray& row, TableKind table, const ChannelValues& values, int filled)
{
    const TableChannels channels = ChannelsOf(table);
    for (int k = 0; k < IncomingValueColumns; ++k) {
        row += '\t';
        const double value = k < channels.count ? values[static_cast<size_t>(channels.firstChannel + k)] : 0;
        if (k < filled && k < channels.count && !std::isnan(value))
            AppendDouble(row, value);
        else
            row += "\\N";
    }
}

// The range as a condition on the time index, its bounds the parameters $1 and $2; the columns
// of the table named, if given.
std::string RangeCondition(const std::string& table = {})
{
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
        return time && *time > EarliestTimestamp && *time < LatestTimestamp ? PgParameter(Number(*time))
                                                                            : PgParameter();
    };
    return {bound(range.from), bound(range.to)};
}

std::string ValueColumns(TableKind table, const std::string& prefix)
{
    std::string list;
    for (int k = 0; k < ChannelsOf(table).count; ++k)
        list += ", " + prefix + "v" + std::to_string(k);
    return list;
}

// Makes the archive's tables, all or none, under the addition lock, so that two stations starting
// at once make them once: the second finds them there. The lock is the session's, taken before
// the look: a transaction begun before the other's commit could still see no tables.
bool MakeSchema(PgConnection& db)
{
    if (!db.Execute("SELECT pg_advisory_lock(" + Number(AdditionLock) + ")").Ok())
        return false;
    const PgResult there = db.Execute("SELECT to_regclass('skarvel_archive') IS NOT NULL");
    bool made = there.Ok();
    if (made && there.Text(0, 0) != "t") {
        // Statements sent together run as one transaction.
        const PgResult schema = db.Execute(ServerArchiveSchema());
        made = schema.Ok();
        if (!made && schema.State() == "42501")
            db.SetError(db.Error()
                        + QStringLiteral(" (the archive's tables are not there and this role may not create them: "
                                         "create them once as a role that may, or GRANT CREATE ON SCHEMA public "
                                         "to this one)"));
    }
    const QString why = db.Error();
    db.Execute("SELECT pg_advisory_unlock(" + Number(AdditionLock) + ")");
    db.SetError(why);
    return made;
}

}  // namespace

PostgresArchive::PostgresArchive(std::unique_ptr<PgConnection> connection, QString shown)
    : db_(std::move(connection)), shown_(std::move(shown))
{
}

bool PostgresArchive::Fail()
{
    problem_ = shown_ + QStringLiteral(": ") + db_->Error();
    db_->Execute("ROLLBACK");
    return false;
}

bool PostgresArchive::Run(const std::string& sql, std::span<const PgParameter> parameters)
{
    const PgResult result = parameters.empty() ? db_->Execute(sql) : db_->Execute(sql, parameters);
    return result.Ok() || Fail();
}

bool PostgresArchive::Add(std::span<const ArchivedFrame> frames, AddCounts& counts)
{
    if (frames.empty())
        return true;
    QByteArray rows;
    rows.reserve(static_cast<qsizetype>(frames.size()) * 700);
    std::array<qint64, 2> framesOf{};
    int n = 0;
    for (const ArchivedFrame& frame : frames) {
        ++framesOf[static_cast<size_t>(ServerKindNumber(frame.table))];
        rows += QByteArray::number(n++);
        rows += '\t';
        rows += QByteArray::number(ServerKindNumber(frame.table));
        rows += '\t';
        AppendCopyBytes(rows, frame.Ax25());
        rows += '\t';
        if (frame.time == UnknownTime)
            rows += "\\N";
        else
            rows += QByteArray::number(frame.time);
        rows += '\t';
        AppendCopyText(rows, frame.stamp);
        rows += '\t';
        AppendCopyText(rows, frame.source.toUtf8());
        rows += '\t';
        AppendCopyText(rows, frame.station.toUtf8());
        rows += '\t';
        rows += QByteArray::number(frame.filled);
        AppendValues(rows, frame.table, frame.values, frame.filled);
        rows += '\n';
    }
    AddCounts added;
    if (!Run("BEGIN") || !Run("SELECT pg_advisory_xact_lock(" + Number(AdditionLock) + ")"))
        return false;
    if (!db_->CopyIn("COPY incoming FROM STDIN", rows))
        return Fail();
    if (!Run(
            "INSERT INTO source (name, station) SELECT DISTINCT source, station FROM incoming ON CONFLICT DO NOTHING;\n"
            "INSERT INTO touched SELECT kind, rx_ms FROM incoming WHERE rx_ms IS NOT NULL"))
        return false;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        AddCounts tableCounts;
        if (framesOf[static_cast<size_t>(ServerKindNumber(table))] > 0 && !AddTable(table, tableCounts))
            return false;
        tableCounts.alreadyThere = framesOf[static_cast<size_t>(ServerKindNumber(table))] - tableCounts.records;
        added += tableCounts;
    }
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        for (const ReductionLevel& level : ReductionLevels()) {
            if (!Run(ServerRefreshReductionSql(table, level)))
                return false;
        }
    }
    if (!Run("COMMIT"))
        return false;
    counts += added;
    return true;
}

bool PostgresArchive::AddTable(TableKind table, AddCounts& counts)
{
    const std::string name = ArchiveTableName(table);
    const std::string kind = std::to_string(ServerKindNumber(table));
    // Records moved to an earlier time leave their old buckets: those are made afresh too.
    if (!Run("INSERT INTO touched SELECT " + kind + ", f.rx_ms FROM incoming i JOIN " + name
             + " f ON f.ax25 = i.ax25 WHERE i.kind = " + kind + " AND f.rx_ms IS NOT NULL AND i.rx_ms < f.rx_ms"))
        return false;
    // A frame new to the archive becomes a record at its earliest reception in the batch; one
    // there takes an earlier time. Numbered in the order they came.
    const std::string columns = "rx_ms, rx_stamp, filled" + ChannelColumnList(table) + ", ax25";
    const PgResult inserted = db_->Execute(
        "WITH firsts AS (SELECT DISTINCT ON (ax25) * FROM incoming WHERE kind = " + kind
        + " ORDER BY ax25, rx_ms ASC NULLS LAST, n), changed AS (INSERT INTO " + name + " (id, " + columns
        + ") SELECT nextval('frame_id'), rx_ms, rx_stamp, filled" + ValueColumns(table, {})
        + ", ax25 FROM firsts ORDER BY n ON CONFLICT (ax25) DO UPDATE SET rx_ms = excluded.rx_ms, rx_stamp = "
          "excluded.rx_stamp WHERE excluded.rx_ms < "
        + name + ".rx_ms OR (" + name
        + ".rx_ms IS NULL AND excluded.rx_ms IS NOT NULL) RETURNING xmax = 0 AS new) "
          "SELECT count(*) FILTER (WHERE new) FROM changed");
    if (!inserted.Ok())
        return Fail();
    counts.records = inserted.Integer(0, 0);
    // The key of the receptions takes a reception the archive holds already.
    const PgResult receptions = db_->Execute(
        "INSERT INTO reception (frame_id, source_id, rx_key, rx_stamp) SELECT f.id, s.id, coalesce(i.rx_ms, "
        + Number(std::numeric_limits<std::int64_t>::min()) + "), i.rx_stamp FROM incoming i JOIN " + name
        + " f ON f.ax25 = i.ax25 JOIN source s ON s.name = i.source AND s.station = i.station WHERE i.kind = " + kind
        + " ORDER BY i.n ON CONFLICT DO NOTHING");
    if (!receptions.Ok())
        return Fail();
    counts.receptions = receptions.Changed();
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
    const TallyQueries queries{
        [&](bool latest) -> std::optional<std::int64_t> {
            const PgResult edge = db_->Execute("SELECT rx_ms FROM " + name + " WHERE " + RangeCondition()
                                                   + " ORDER BY rx_time" + (latest ? " DESC" : "") + " LIMIT 1",
                                               RangeParameters(range));
            if (!edge.Ok())
                return std::nullopt;
            return edge.Rows() == 0 ? UnknownTime : edge.Integer(0, 0);
        },
        [&](std::int64_t from, std::int64_t to) {
            return number("SELECT count(*) FROM " + name + " WHERE " + RangeCondition(), RangeParameters({from, to}));
        },
        [&](const ReductionLevel& level, std::int64_t from, std::int64_t to) {
            const std::array<PgParameter, 2> buckets = {Number(from), Number(to)};
            return number("SELECT coalesce(sum(records), 0) FROM " + ReductionTableName(table, level)
                              + " WHERE bucket >= $1::bigint AND bucket < $2::bigint",
                          buckets);
        },
        [&] { return number("SELECT count(*) FROM " + name + " WHERE rx_ms IS NULL", {}); }};
    const std::optional<RangeTally> tally = TallyRange(range, queries);
    if (!tally)
        Fail();
    return tally;
}

bool PostgresArchive::ReadThrough(const std::string& query, std::span<const PgParameter> parameters,
                                  const std::function<void(const PgResult&, int)>& takeRow)
{
    if (!Run("BEGIN READ ONLY") || !Run("DECLARE rows NO SCROLL CURSOR FOR " + query, parameters))
        return false;
    for (;;) {
        const PgResult rows = db_->Execute("FETCH " + std::to_string(FetchRows) + " FROM rows");
        if (!rows.Ok())
            return Fail();
        for (int row = 0; row < rows.Rows(); ++row)
            takeRow(rows, row);
        if (rows.Rows() < FetchRows)
            break;
    }
    return Run("COMMIT");
}

bool PostgresArchive::TakeRecords(const std::string& query, std::span<const PgParameter> parameters, TableKind table,
                                  const ArchivedRecordTaker& take)
{
    const int count = ChannelsOf(table).count;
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
        const std::string select = "SELECT t.ax25, t.filled, r.rx_key, r.rx_stamp, s.name, s.station"
            + ChannelColumnList(table, {}, "t.") + " FROM " + ArchiveTableName(table)
            + " t JOIN reception r ON r.frame_id = t.id JOIN source s ON s.id = r.source_id WHERE ";
        const auto takeRow = [&](const PgResult& rows, int row) {
            ArchivedFrame frame;
            frame.SetAx25(rows.Bytes(row, 0));
            frame.table = table;
            frame.filled = static_cast<int>(rows.Integer(row, 1));
            const std::int64_t key = rows.Integer(row, 2);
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
    if (level == TrendLevel::Record) {
        query = "SELECT rx_ms, " + column + ", " + column + ", 1 FROM " + ArchiveTableName(table) + " WHERE "
            + RangeCondition() + " AND " + column + " IS NOT NULL ORDER BY rx_time, id";
    } else {
        const ReductionLevel& reduction = ReductionLevels()[static_cast<size_t>(level) - 1];
        // The bucket the range starts in counts too.
        if (buckets.from)
            buckets.from = BucketStart(*buckets.from, reduction.bucketMs);
        query = "SELECT bucket, " + column + "_min, " + column + "_max, " + column + "_n FROM "
            + ReductionTableName(table, reduction)
            + " WHERE ($1::bigint IS NULL OR bucket >= $1::bigint) AND ($2::bigint "
            + "IS NULL OR bucket < $2::bigint) AND " + column + "_n > 0 ORDER BY bucket";
    }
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
    std::string assignments = "filled = r.filled";
    const TableChannels channels = ChannelsOf(table);
    for (int k = 0; k < channels.count; ++k)
        assignments += ", " + ChannelColumn(channels.firstChannel + k) + " = r.v" + std::to_string(k);
    for (std::int64_t after = std::numeric_limits<std::int64_t>::min();;) {
        const std::array<PgParameter, 1> from = {Number(after)};
        const PgResult frames =
            db_->Execute("SELECT id, ax25 FROM " + name + " WHERE id > $1::bigint ORDER BY id LIMIT "
                             + std::to_string(RedecodeBatch),
                         from);
        if (!frames.Ok())
            return Fail();
        QByteArray rows;
        for (int row = 0; row < frames.Rows(); ++row) {
            after = frames.Integer(row, 0);
            const QByteArray ax25 = frames.Bytes(row, 1);
            Frame frame;
            frame.ax25 = ax25;
            const DecodedRecord record = DecodeFrame(frame);
            ++counts.frames;
            if (record.table != table) {
                ++counts.refused;
                continue;
            }
            rows += QByteArray::number(after) + '\t' + QByteArray::number(record.filled);
            AppendValues(rows, table, record.values, record.filled);
            rows += '\n';
        }
        if (!Run("BEGIN") || !db_->CopyIn("COPY redecoded FROM STDIN", rows))
            return Fail();
        if (!Run("UPDATE " + name + " SET " + assignments + " FROM redecoded r WHERE " + name + ".id = r.id")
            || !Run("COMMIT"))
            return false;
        if (frames.Rows() < RedecodeBatch)
            return true;
    }
}

bool PostgresArchive::Redecode(RedecodeCounts& counts)
{
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        if (!RedecodeTable(table, counts))
            return false;
    }
    // Every value may have changed: the reductions are made afresh, each from the level below.
    if (!Run("BEGIN") || !Run("SELECT pg_advisory_xact_lock(" + Number(AdditionLock) + ")"))
        return false;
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
    const PgResult head = db->Execute("SELECT to_regclass('skarvel_archive') IS NOT NULL");
    if (!head.Ok()) {
        problem = shown + QStringLiteral(": ") + db->Error();
        return nullptr;
    }
    if (head.Text(0, 0) != "t") {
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
    if (!version.Ok() || version.IsNull(0, 0)) {
        problem = shown + QStringLiteral(" is no archive of this program: ") + db->Error();
        return nullptr;
    }
    if (version.Integer(0, 0) > ServerSchemaVersion) {
        problem = shown
            + QStringLiteral(" holds an archive of a newer version (%1) than this program reads (%2)")
                  .arg(version.Integer(0, 0))
                  .arg(ServerSchemaVersion);
        return nullptr;
    }
    if (!db->Execute(ServerSessionTablesSql()).Ok()) {
        problem = shown + QStringLiteral(": ") + db->Error();
        return nullptr;
    }
    return std::make_unique<PostgresArchive>(std::move(db), shown);
}

}  // namespace skarvel
