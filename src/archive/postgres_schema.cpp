#include "archive/postgres_schema.h"

#include "archive/archive_columns.h"
#include "core/record_tables.h"

namespace skarvel {

namespace {

// The channels' columns of a reduction table as the server declares them.
std::string DeclaredColumns(TableKind table)
{
    return ReductionColumnsSql(table, ReductionColumns::Declared, "double precision", "bigint");
}

// What a level's columns are made of: the records for minutes, else the level below.
std::string MadeOf(TableKind table, const ReductionLevel& level)
{
    return ReductionColumnsSql(
        table, ReductionIndex(level) == 0 ? ReductionColumns::FromRecords : ReductionColumns::FromLevelBelow);
}

std::string RecordTable(TableKind table)
{
    const std::string name = ArchiveTableName(table);
    std::string sql = "CREATE TABLE " + name
        + " (id bigint PRIMARY KEY, rx_ms bigint, rx_time timestamptz GENERATED ALWAYS AS (" + ServerTimestamp("rx_ms")
        + ") STORED, rx_stamp text NOT NULL, filled integer NOT NULL" + ChannelColumnList(table, " double precision")
        + ", ax25 bytea NOT NULL UNIQUE);\n";
    sql += "CREATE INDEX " + name + "_by_time ON " + name + " (rx_time);\n";
    // The few records without a time, counted and read apart from the rest.
    sql += "CREATE INDEX " + name + "_untimed ON " + name + " (id) WHERE rx_ms IS NULL;\n";
    for (const ReductionLevel& level : ReductionLevels())
        sql += "CREATE TABLE " + ReductionTableName(table, level)
            + " (bucket bigint PRIMARY KEY, records bigint NOT NULL" + DeclaredColumns(table) + ");\n";
    return sql;
}

// The source of a level's rows and the bucket column there.
struct LevelSource {
    std::string table;
    std::string time;
    std::string count;
};

LevelSource SourceOf(TableKind table, const ReductionLevel& level)
{
    const size_t index = ReductionIndex(level);
    if (index == 0)
        return {ArchiveTableName(table), "rx_ms", "count(*)"};
    return {ReductionTableName(table, ReductionLevels()[index - 1]), "bucket", "sum(records)"};
}

}  // namespace

std::string ServerTimestamp(const std::string& milliseconds)
{
    return "to_timestamp((" + milliseconds + ") / 1000.0::float8)";
}

std::string ServerArchiveSchema()
{
    std::string sql = "CREATE TABLE skarvel_archive (version integer NOT NULL);\n"
                      "INSERT INTO skarvel_archive VALUES ("
        + std::to_string(ServerSchemaVersion)
        + ");\n"
          "CREATE SEQUENCE frame_id;\n"
          "CREATE TABLE source (id bigserial PRIMARY KEY, name text NOT NULL, station text NOT NULL, "
          "UNIQUE (name, station));\n"
          // A reception's key holds its time, or the smallest number for none, so that the key alone
          // takes two untimed receptions of one source for one; the view gives NULL for none.
          "CREATE TABLE reception (frame_id bigint NOT NULL, source_id bigint NOT NULL, rx_key bigint NOT NULL, "
          "rx_stamp text NOT NULL, PRIMARY KEY (frame_id, source_id, rx_key));\n"
          "CREATE VIEW receptions AS SELECT r.frame_id, s.name AS source, s.station, "
        + ServerTimestamp("nullif(r.rx_key, -9223372036854775808)")
        + " AS rx_time, r.rx_stamp FROM reception r JOIN source s ON s.id = r.source_id;\n";
    for (TableKind table : {TableKind::Beacon, TableKind::Obc})
        sql += RecordTable(table);
    return sql;
}

std::string ServerSessionTablesSql()
{
    std::string values;
    for (int k = 0; k < RedecodedValueColumns; ++k)
        values += ", v" + std::to_string(k) + " double precision";
    std::string sql = "CREATE TEMPORARY TABLE offered (n integer NOT NULL, kind smallint NOT NULL, ax25 bytea NOT "
                      "NULL) ON COMMIT DELETE ROWS;\n"
                      "CREATE TEMPORARY TABLE heard (LIKE reception) ON COMMIT DELETE ROWS;\n"
                      "CREATE TEMPORARY TABLE moved (kind smallint NOT NULL, id bigint NOT NULL, rx_ms bigint NOT "
                      "NULL, rx_stamp text NOT NULL) ON COMMIT DELETE ROWS;\n"
                      "CREATE TEMPORARY TABLE touched (kind smallint NOT NULL, ms bigint NOT NULL) ON COMMIT DELETE "
                      "ROWS;\n"
                      "CREATE TEMPORARY TABLE redecoded (id bigint NOT NULL, filled integer NOT NULL"
        + values + ") ON COMMIT DELETE ROWS;\n";
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        for (const ReductionLevel& level : ReductionLevels())
            sql += "CREATE TEMPORARY TABLE " + ServerReductionDeltaTable(table, level) + " (LIKE "
                + ReductionTableName(table, level) + ") ON COMMIT DELETE ROWS;\n";
    }
    return sql;
}

std::string ServerReductionDeltaTable(TableKind table, const ReductionLevel& level)
{
    return ReductionTableName(table, level) + "_delta";
}

std::string ServerMergeReductionSql(TableKind table, const ReductionLevel& level)
{
    const std::string name = ReductionTableName(table, level);
    // least and greatest pass over NULL, a channel without a value in one of the two.
    std::string merged = "records = t.records + excluded.records";
    const TableChannels channels = ChannelsOf(table);
    for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k) {
        const std::string c = ChannelColumn(k);
        merged += ", " + c + "_min = least(t." + c + "_min, excluded." + c + "_min), " + c + "_max = greatest(t." + c
            + "_max, excluded." + c + "_max), " + c + "_n = t." + c + "_n + excluded." + c + "_n";
    }
    return "INSERT INTO " + name + " AS t SELECT * FROM " + ServerReductionDeltaTable(table, level)
        + " ON CONFLICT (bucket) DO UPDATE SET " + merged;
}

std::string ServerRefreshReductionSql(TableKind table, const ReductionLevel& level)
{
    const std::string name = ReductionTableName(table, level);
    const std::string span = std::to_string(level.bucketMs);
    const std::string buckets = "SELECT DISTINCT " + BucketSql("ms", level.bucketMs)
        + " AS b FROM touched WHERE kind = " + std::to_string(ServerKindNumber(table));
    const LevelSource source = SourceOf(table, level);
    // Records are found through the time index; the rows of a level below by their key.
    const std::string within = ReductionIndex(level) == 0
        ? "s.rx_time >= " + ServerTimestamp("t.b") + " AND s.rx_time < " + ServerTimestamp("t.b + " + span)
        : "s.bucket >= t.b AND s.bucket < t.b + " + span;
    // Each bucket reads its own rows through the index: joined all at once, the planner may scan
    // the whole table below for a few buckets.
    return "DELETE FROM " + name + " WHERE bucket IN (" + buckets + ");\n" + "INSERT INTO " + name
        + " SELECT t.b, a.* FROM (" + buckets + ") t CROSS JOIN LATERAL (SELECT " + source.count + " AS records"
        + MadeOf(table, level) + " FROM " + source.table + " s WHERE " + within + ") a WHERE a.records > 0;\n";
}

std::string ServerRebuildReductionSql(TableKind table, const ReductionLevel& level)
{
    const LevelSource source = SourceOf(table, level);
    return "TRUNCATE " + ReductionTableName(table, level) + ";\nINSERT INTO " + ReductionTableName(table, level)
        + " SELECT " + BucketSql(source.time, level.bucketMs) + " AS b, " + source.count + MadeOf(table, level)
        + " FROM " + source.table + " WHERE " + source.time + " IS NOT NULL GROUP BY b;\n";
}

}  // namespace skarvel
