#pragma once

#include "core/limits.h"
#include "core/reception_time.h"

#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace skarvel {

class RecordSequence;
class TelemetryRecord;

// A change of a channel's limit state, at the record that made it.
struct LimitChange {
    int channel = 0;
    LimitState from = LimitState::None;
    LimitState to = LimitState::None;
    double value = 0;
    UtcMilliseconds time = UnknownTime;
};

// The limit states of every channel over the records of its table in turn, persistence applied:
// what each output of the records shows. A channel the record's decode did not fill has no value
// there.
class LimitWatch {
public:
    explicit LimitWatch(const LimitSet& limits) : limits_(limits) {}

    // Takes the next record of a table; the changes it made are appended to changes, if given.
    void Take(TableKind table, const TelemetryRecord& record, std::vector<LimitChange>* changes = nullptr);
    LimitState StateOf(int channel) const { return trackers_[static_cast<size_t>(channel)].State(); }
    const LimitSet& Limits() const { return limits_; }

private:
    const LimitSet& limits_;
    std::array<LimitTracker, ChannelCount> trackers_{};
};

// A channel's records outside its limits over a walk, persistence applied, and its worst value:
// the one furthest beyond the limit it crossed.
struct ChannelLimitTally {
    qint64 yellow = 0;
    qint64 red = 0;
    double worst = 0;
    double worstExcess = -1;  // below 0 while no record was outside
};
using LimitTallies = std::array<ChannelLimitTally, ChannelCount>;

// The tallies of every channel over the records of both tables; nothing when the records could
// not all be read.
std::optional<LimitTallies> TallyLimits(const RecordSequence& records, const LimitSet& limits);

}  // namespace skarvel
