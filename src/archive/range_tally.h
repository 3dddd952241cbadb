#pragma once

#include "archive/archive_reductions.h"
#include "archive/archive_store.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace skarvel {

// How a store answers the parts of a range's tally, each nothing when its query failed.
struct TallyQueries {
    // The earliest (or the latest) record time of the range; UnknownTime when it holds none.
    std::function<std::optional<std::int64_t>(bool latest)> edgeTime;
    // The timed records from from to to, one by one.
    std::function<std::optional<qint64>(std::int64_t from, std::int64_t to)> countRecords;
    // The records of a level's buckets from from to to, both bucket starts.
    std::function<std::optional<qint64>(const ReductionLevel& level, std::int64_t from, std::int64_t to)> sumBuckets;
    // The records without a time; asked for a range without bounds only.
    std::function<std::optional<qint64>()> countUntimed;
};

// A range's records and their earliest and latest time. Counting a year of records one by one
// takes longer than a dialog may wait: whole buckets are counted from the coarsest reductions
// that fit inside, the records only at the ends. Nothing when a query failed.
std::optional<RangeTally> TallyRange(const TimeRange& range, const TallyQueries& queries);

}  // namespace skarvel
