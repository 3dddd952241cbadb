#pragma once

#include "archive/archive_reductions.h"
#include "core/channel_catalogue.h"

#include <cstdint>
#include <map>
#include <vector>

namespace skarvel {

// What the records added in one transaction bring to a table's reductions: per bucket, how many
// records and, per channel, the lowest and highest value and how many records gave one. Merged
// into the rows already stored, this spares reading the bucket's records again.
class ReductionDelta {
public:
    struct Bucket {
        std::int64_t records = 0;
        std::vector<double> lowest;
        std::vector<double> highest;
        std::vector<std::int64_t> counts;  // 0: the channel has no value in the bucket
    };

    explicit ReductionDelta(TableKind table);

    // A record at time whose decode filled the table's first filled channels; NaN counts as
    // no value, as the archive stores it.
    void Add(std::int64_t time, const ChannelValues& values, int filled);
    // The buckets of a level by their start: the minutes as kept, coarser ones gathered from them.
    std::map<std::int64_t, Bucket> At(const ReductionLevel& level) const;
    const std::map<std::int64_t, Bucket>& Minutes() const { return minutes_; }
    void Clear() { minutes_.clear(); }

private:
    Bucket& BucketAt(std::map<std::int64_t, Bucket>& buckets, std::int64_t start) const;

    int firstChannel_;
    int channelCount_;
    std::map<std::int64_t, Bucket> minutes_;
};

}  // namespace skarvel
