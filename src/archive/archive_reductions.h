#pragma once

#include "core/channel_catalogue.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace skarvel {

// How finely a channel's trend is read: each record, or one reduction row per minute, hour or
// day holding each channel's lowest and highest value and how many records gave one.
enum class TrendLevel { Record, Minute, Hour, Day };

// A reduction level: its tables' name ending and the span of a bucket.
struct ReductionLevel {
    TrendLevel level;
    const char* suffix;  // beacon_minute, obc_day, ...
    std::int64_t bucketMs;
};

// Minute, hour and day, finest first.
std::span<const ReductionLevel> ReductionLevels();
// A level's place in ReductionLevels(): minute 0, hour 1, day 2.
constexpr size_t ReductionIndex(const ReductionLevel& level)
{
    return static_cast<size_t>(level.level) - 1;
}

// The coarsest level whose buckets are no wider than resolution (milliseconds a pixel column
// spans): a chart drawn from it misses no detail it could show. Records below a minute.
TrendLevel TrendLevelFor(std::int64_t resolution);

// The start of the bucket of that span holding time, for times before 1970 too.
constexpr std::int64_t BucketStart(std::int64_t time, std::int64_t bucketMs)
{
    const std::int64_t into = time % bucketMs;
    return time - (into < 0 ? into + bucketMs : into);
}

// The bucket a time in milliseconds (a column or parameter) falls in, as SQL: floored, for times
// before 1970 too.
std::string BucketSql(const std::string& time, std::int64_t bucketMs);

// The channels' columns of a reduction table, after bucket and records: declared with the types
// of a value and of a count, or what they are made of from the records or the level below.
enum class ReductionColumns { Declared, FromRecords, FromLevelBelow };
std::string ReductionColumnsSql(TableKind table, ReductionColumns what, std::string_view realType = "REAL",
                                std::string_view countType = "INTEGER");

// The name of a table's reduction table at a level: "beacon_hour".
std::string ReductionTableName(TableKind table, const ReductionLevel& level);

// The reduction tables of both record tables, made and filled from the records they hold.
std::string ReductionTablesSql();

// The statements that make a level's rows for buckets from ?1 (inclusive) to ?2 (exclusive)
// afresh from the level below (the records for minutes): what was there goes first.
std::string ClearReductionSql(TableKind table, const ReductionLevel& level);
std::string FillReductionSql(TableKind table, const ReductionLevel& level);
// The statement that merges a bucket's new records into its row (made where there is none):
// ?1 the bucket, ?2 its records, then per channel the lowest, highest (NULL without a value)
// and count.
std::string MergeReductionSql(TableKind table, const ReductionLevel& level);

}  // namespace skarvel
