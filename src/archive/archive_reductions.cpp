/*
 * Builds the SQL text for the minute, hour and day reduction tables: how they are declared, their
 * first fill, refilling a range of buckets, and merging new records into a bucket's row. Minute
 * rows group the record tables by rx_time. Hour rows are built from minute rows and day rows from
 * hour rows: record and channel counts are summed, and lowest and highest are taken with min and
 * max. A level can therefore be filled only after the level below it.
 */
#include "archive/archive_reductions.h"

#include "archive/archive_columns.h"
#include "core/record_tables.h"

#include <array>
#include <utility>

namespace skarvel {

namespace {

constexpr std::int64_t MinuteMs = 60'000;

// Kept finest first, so that a level's index is one less than its TrendLevel value: Fill reads the
// level below as Levels[index - 1], and TrendLevelFor relies on bucket spans rising.
constexpr std::array<ReductionLevel, 3> Levels = {{
    {TrendLevel::Minute, "minute", MinuteMs},
    {TrendLevel::Hour, "hour", 60 * MinuteMs},
    {TrendLevel::Day, "day", 24 * 60 * MinuteMs},
}};

std::string Fill(TableKind table, const ReductionLevel& level, const std::string& where)
{
    // Minute rows read the records by reception time; every coarser level reads the bucket column
    // of the level below.
    const bool fromRecords = ReductionIndex(level) == 0;
    const std::string source =
        fromRecords ? ArchiveTableName(table) : ReductionTableName(table, Levels[ReductionIndex(level) - 1]);
    const std::string time = fromRecords ? "rx_time" : "bucket";
    // Without bounds, "IS NOT NULL" leaves out records with no timed reception. With bounds, the
    // WHERE text follows the time column directly.
    return "INSERT INTO " + ReductionTableName(table, level) + " SELECT " + BucketSql(time, level.bucketMs) + " AS b, "
        + (fromRecords ? "count(*)" : "sum(records)")
        + ReductionColumnsSql(table, fromRecords ? ReductionColumns::FromRecords : ReductionColumns::FromLevelBelow)
        + " FROM " + source + " WHERE " + time + (where.empty() ? " IS NOT NULL" : where) + " GROUP BY b";
}

}  // namespace

std::string BucketSql(const std::string& time, std::int64_t bucketMs)
{
    const std::string span = std::to_string(bucketMs);
    // SQLite's % keeps the sign of time, so the span is added and taken modulo again. For -1 with
    // 60000: (-1 + 60000) % 60000 = 59999, giving -60000. For 61000: 1000, giving 60000.
    return time + " - ((" + time + " % " + span + ") + " + span + ") % " + span;
}

std::string ReductionColumnsSql(TableKind table, ReductionColumns what, std::string_view realType,
                                std::string_view countType)
{
    std::string sql;
    const TableChannels channels = ChannelsOf(table);
    for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k) {
        const std::string c = ChannelColumn(k);
        switch (what) {
        case ReductionColumns::Declared:
            sql += ", " + c + "_min " + std::string(realType) + ", " + c + "_max " + std::string(realType) + ", " + c
                + "_n " + std::string(countType) + " NOT NULL";
            break;
        case ReductionColumns::FromRecords:
            // count(column) counts only the records that hold a value for the channel, while
            // records counts every row in the bucket.
            sql += ", min(" + c + "), max(" + c + "), count(" + c + ")";
            break;
        case ReductionColumns::FromLevelBelow:
            sql += ", min(" + c + "_min), max(" + c + "_max), sum(" + c + "_n)";
            break;
        }
    }
    return sql;
}

std::span<const ReductionLevel> ReductionLevels()
{
    return Levels;
}

TrendLevel TrendLevelFor(std::int64_t resolution)
{
    TrendLevel chosen = TrendLevel::Record;
    for (const ReductionLevel& level : Levels) {
        // Spans rise, so the last level that fits is the coarsest. A resolution of 3600000 gives
        // Hour; 59999 fits none and stays Record.
        if (level.bucketMs <= resolution)
            chosen = level.level;
    }
    return chosen;
}

std::string ReductionTableName(TableKind table, const ReductionLevel& level)
{
    return std::string(ArchiveTableName(table)) + "_" + level.suffix;
}

std::string ReductionTablesSql()
{
    std::string sql;
    // Each table's levels are made minute, hour, day in turn, so each INSERT reads a table that is
    // already filled.
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        for (const ReductionLevel& level : Levels) {
            sql += "CREATE TABLE " + ReductionTableName(table, level)
                + " (bucket INTEGER PRIMARY KEY, records INTEGER NOT NULL"
                + ReductionColumnsSql(table, ReductionColumns::Declared) + ");\n" + Fill(table, level, {}) + ";\n";
        }
    }
    return sql;
}

std::string ClearReductionSql(TableKind table, const ReductionLevel& level)
{
    return "DELETE FROM " + ReductionTableName(table, level) + " WHERE bucket >= ?1 AND bucket < ?2";
}

std::string MergeReductionSql(TableKind table, const ReductionLevel& level)
{
    std::string columns = "bucket, records";
    std::string values = "?1, ?2";
    std::string merged = "records = records + excluded.records";
    const TableChannels channels = ChannelsOf(table);
    // ?1 and ?2 are the bucket and its records. After them, the channel at offset i takes ?(3+3i),
    // ?(4+3i) and ?(5+3i) for lowest, highest and count.
    int parameter = 3;
    for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k) {
        const std::string c = ChannelColumn(k);
        columns += ", " + c + "_min, " + c + "_max, " + c + "_n";
        for (int i = 0; i < 3; ++i)
            values += ", ?" + std::to_string(parameter++);
        // SQLite's min and max of several values are NULL where one is.
        for (const auto& [end, pick] : {std::pair{"_min", "min"}, {"_max", "max"}}) {
            const std::string stored = c + end;
            // Coalesce falls back to whichever side has a value. With a stored NULL and a new 4.0,
            // min gives NULL and coalesce gives 4.0. With both NULL, the result stays NULL.
            merged += ", " + stored + " = coalesce(" + pick + "(" + stored + ", excluded." + stored + "), " + stored
                + ", excluded." + stored + ")";
        }
        merged += ", " + c + "_n = " + c + "_n + excluded." + c + "_n";
    }
    return "INSERT INTO " + ReductionTableName(table, level) + " (" + columns + ") VALUES (" + values
        + ") ON CONFLICT (bucket) DO UPDATE SET " + merged;
}

std::string FillReductionSql(TableKind table, const ReductionLevel& level)
{
    // The ?1 and ?2 bounds compare rx_time for the minute level and bucket for the levels above
    // it.
    const std::string time = ReductionIndex(level) == 0 ? "rx_time" : "bucket";
    return Fill(table, level, " >= ?1 AND " + time + " < ?2");
}

}  // namespace skarvel
