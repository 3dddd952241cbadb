/*
 * Collects the minute buckets of records added in one transaction and folds them into coarser
 * levels on demand. Add keeps only the finest level; At regroups those minutes by a level's bucket
 * start, summing counts and combining extremes by min and max.
 */
#include "archive/reduction_delta.h"

#include "core/record_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skarvel {

ReductionDelta::ReductionDelta(TableKind table)
    : firstChannel_(ChannelsOf(table).firstChannel), channelCount_(ChannelsOf(table).count)
{
}

ReductionDelta::Bucket& ReductionDelta::BucketAt(std::map<std::int64_t, Bucket>& buckets, std::int64_t start) const
{
    // A new bucket starts with lowest at +infinity and highest at -infinity, so the first value a
    // channel gets replaces both.
    const auto [place, added] = buckets.try_emplace(start);
    if (added) {
        const auto count = static_cast<size_t>(channelCount_);
        place->second.lowest.assign(count, std::numeric_limits<double>::infinity());
        place->second.highest.assign(count, -std::numeric_limits<double>::infinity());
        place->second.counts.assign(count, 0);
    }
    return place->second;
}

void ReductionDelta::Add(std::int64_t time, const ChannelValues& values, int filled)
{
    Bucket& bucket = BucketAt(minutes_, BucketStart(time, ReductionLevels().front().bucketMs));
    ++bucket.records;
    // Channels from filled on were not decoded and are left out; the record still counts towards
    // the bucket's records.
    for (int k = 0; k < std::min(filled, channelCount_); ++k) {
        const double value = values[static_cast<size_t>(firstChannel_ + k)];
        if (std::isnan(value))
            continue;
        const auto at = static_cast<size_t>(k);
        bucket.lowest[at] = std::min(bucket.lowest[at], value);
        bucket.highest[at] = std::max(bucket.highest[at], value);
        ++bucket.counts[at];
    }
}

std::map<std::int64_t, ReductionDelta::Bucket> ReductionDelta::At(const ReductionLevel& level) const
{
    std::map<std::int64_t, Bucket> buckets;
    // Each minute falls into the coarser bucket holding its start; extremes stay infinite for a
    // channel no minute gave a value.
    for (const auto& [minute, from] : minutes_) {
        Bucket& into = BucketAt(buckets, BucketStart(minute, level.bucketMs));
        into.records += from.records;
        for (size_t k = 0; k < from.counts.size(); ++k) {
            into.lowest[k] = std::min(into.lowest[k], from.lowest[k]);
            into.highest[k] = std::max(into.highest[k], from.highest[k]);
            into.counts[k] += from.counts[k];
        }
    }
    return buckets;
}

}  // namespace skarvel
