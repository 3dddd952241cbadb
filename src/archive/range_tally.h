#pragma once

#include "archive/archive_reductions.h"
#include "archive/archive_store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace skarvel {

// A piece of a range's timed records: the records from from to to one by one (no level), or a
// level's buckets from from to to, both bucket starts.
struct TallyPart {
    const ReductionLevel* level = nullptr;
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// The pieces that the timed records from from to to (exclusive) are counted in. Counting a year
// of records one by one takes longer than a dialog may wait: whole buckets are counted from the
// coarsest reductions that fit inside, the records only at the ends.
std::vector<TallyPart> TallyParts(std::int64_t from, std::int64_t to);

// How a store answers a range's tally, each nothing when its query failed.
struct TallyQueries {
    // The earliest (or the latest) record time of the range; UnknownTime when it holds none.
    std::function<std::optional<std::int64_t>(bool latest)> edgeTime;
    // The records of the pieces together.
    std::function<std::optional<qint64>(std::span<const TallyPart> parts)> countParts;
    // The records without a time; asked for a range without bounds only.
    std::function<std::optional<qint64>()> countUntimed;
};

// A range's records and their earliest and latest time; nothing when a query failed.
std::optional<RangeTally> TallyRange(const TimeRange& range, const TallyQueries& queries);

}  // namespace skarvel
