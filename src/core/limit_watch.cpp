/*
 * Runs each channel's limit tracker over the records of each table. Take feeds each filled channel
 * that has limits into its tracker and reports the state changes. TallyLimits walks the beacon
 * records, then the OBC records, through one watch, counting yellow and red records per channel. A
 * walk that cannot read every record yields nothing.
 */
#include "core/limit_watch.h"

#include "core/record_sequence.h"
#include "core/record_tables.h"

#include <cmath>

namespace skarvel {

void LimitWatch::Take(TableKind table, const TelemetryRecord& record, std::vector<LimitChange>* changes)
{
    const TableChannels channels = ChannelsOf(table);
    for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k) {
        const auto at = static_cast<size_t>(k);
        // A channel with no limits, or not filled by this record, leaves its tracker untouched.
        if (!limits_[at] || !record.IsFilled(k))
            continue;
        const double value = record.Values[at];
        // Kept so that a change can be reported with both its from and its to.
        const LimitState before = trackers_[at].State();
        bool changed = false;
        const LimitState after = trackers_[at].Take(*limits_[at], value, changed);
        if (changed && changes)
            changes->push_back({k, before, after, value, record.RxTime});
    }
}

std::optional<LimitTallies> TallyLimits(const RecordSequence& records, const LimitSet& limits)
{
    LimitTallies tallies;
    LimitWatch watch(limits);
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const TableChannels channels = ChannelsOf(table);
        const bool whole = records.ForEachRecord(table, [&](const TelemetryRecord& record) {
            watch.Take(table, record);
            for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k) {
                const LimitState state = watch.StateOf(k);
                if (state == LimitState::None)
                    continue;
                ChannelLimitTally& tally = tallies[static_cast<size_t>(k)];
                ++(IsRed(state) ? tally.red : tally.yellow);
                // How far the value itself stands beyond the limit it crosses, if it does.
                const double value = record.Values[static_cast<size_t>(k)];
                const ChannelLimits& channel = *limits[static_cast<size_t>(k)];
                // Measured against the limit that the value's raw state names. That can be none
                // while the persisted state is still yellow or red; such a record counts but
                // cannot be the worst.
                const std::optional<double> crossed = channel.LimitOf(channel.StateOf(value));
                if (crossed && std::abs(value - *crossed) > tally.worstExcess) {
                    tally.worst = value;
                    tally.worstExcess = std::abs(value - *crossed);
                }
            }
        });
        if (!whole)
            return std::nullopt;
    }
    return tallies;
}

}  // namespace skarvel
