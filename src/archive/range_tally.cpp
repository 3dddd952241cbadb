#include "archive/range_tally.h"

namespace skarvel {

namespace {

std::optional<qint64> CountTimed(const TallyQueries& queries, std::int64_t from, std::int64_t to, int level)
{
    if (from >= to)
        return 0;
    if (level < 0)
        return queries.countRecords(from, to);
    const ReductionLevel& reduction = ReductionLevels()[static_cast<size_t>(level)];
    const std::int64_t whole = BucketStart(from + reduction.bucketMs - 1, reduction.bucketMs);
    const std::int64_t wholeEnd = BucketStart(to, reduction.bucketMs);
    if (whole >= wholeEnd)
        return CountTimed(queries, from, to, level - 1);
    const std::optional<qint64> inside = queries.sumBuckets(reduction, whole, wholeEnd);
    const std::optional<qint64> before = CountTimed(queries, from, whole, level - 1);
    const std::optional<qint64> after = CountTimed(queries, wholeEnd, to, level - 1);
    if (!inside || !before || !after)
        return std::nullopt;
    return *inside + *before + *after;
}

}  // namespace

std::optional<RangeTally> TallyRange(const TimeRange& range, const TallyQueries& queries)
{
    const std::optional<std::int64_t> first = queries.edgeTime(false);
    const std::optional<std::int64_t> last = queries.edgeTime(true);
    if (!first || !last)
        return std::nullopt;
    RangeTally tally;
    if (*first != UnknownTime) {
        const std::optional<qint64> count =
            CountTimed(queries, *first, *last + 1, static_cast<int>(ReductionLevels().size()) - 1);
        if (!count)
            return std::nullopt;
        tally = {*count, *first, *last};
    }
    if (!range.Bounded()) {
        const std::optional<qint64> untimed = queries.countUntimed();
        if (!untimed)
            return std::nullopt;
        tally.records += *untimed;
    }
    return tally;
}

}  // namespace skarvel
