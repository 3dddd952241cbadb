/*
 * Splits a time range into cheaply counted pieces and tallies a range's records through a store's
 * queries. AddParts recurses from the coarsest reduction level down: each level takes the whole
 * buckets inside its span and hands the two leftover ends one level finer. Below the finest level
 * the ends are counted record by record.
 */
#include "archive/range_tally.h"

namespace skarvel {

namespace {

void AddParts(std::vector<TallyPart>& parts, std::int64_t from, std::int64_t to, int level)
{
    if (from >= to)
        return;
    if (level < 0) {
        parts.push_back({nullptr, from, to});
        return;
    }
    const ReductionLevel& reduction = ReductionLevels()[static_cast<size_t>(level)];
    // With buckets of 60000, from 90000 and to 250000 give whole 120000 and wholeEnd 240000, while
    // 90000 to 120000 and 240000 to 250000 go finer.
    const std::int64_t whole = BucketStart(from + reduction.bucketMs - 1, reduction.bucketMs);
    const std::int64_t wholeEnd = BucketStart(to, reduction.bucketMs);
    if (whole >= wholeEnd) {
        AddParts(parts, from, to, level - 1);
        return;
    }
    parts.push_back({&reduction, whole, wholeEnd});
    AddParts(parts, from, whole, level - 1);
    AddParts(parts, wholeEnd, to, level - 1);
}

}  // namespace

std::vector<TallyPart> TallyParts(std::int64_t from, std::int64_t to)
{
    std::vector<TallyPart> parts;
    AddParts(parts, from, to, static_cast<int>(ReductionLevels().size()) - 1);
    return parts;
}

std::optional<RangeTally> TallyRange(const TimeRange& range, const TallyQueries& queries)
{
    const std::optional<std::int64_t> first = queries.edgeTime(false);
    const std::optional<std::int64_t> last = queries.edgeTime(true);
    if (!first || !last)
        return std::nullopt;
    RangeTally tally;
    if (*first != UnknownTime) {
        // The latest time is inclusive and the pieces' end exclusive, hence the one added.
        const std::optional<qint64> count = queries.countParts(TallyParts(*first, *last + 1));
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
