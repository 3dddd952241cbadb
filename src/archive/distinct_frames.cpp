#include "archive/distinct_frames.h"

#include <unordered_map>

namespace skarvel {

namespace {

// Whether a reception's time comes before another's; an untimed one comes after every time.
bool Earlier(UtcMilliseconds time, UtcMilliseconds than)
{
    return time != UnknownTime && (than == UnknownTime || time < than);
}

}  // namespace

DistinctFrames::DistinctFrames(std::span<const ArchivedFrame> receptions)
{
    frameOf_.reserve(receptions.size());
    // By fingerprint; frames that share one are told apart by their bytes.
    std::unordered_multimap<std::int64_t, size_t> byFingerprint;
    byFingerprint.reserve(receptions.size());
    for (size_t i = 0; i < receptions.size(); ++i) {
        const ArchivedFrame& reception = receptions[i];
        const auto [from, to] = byFingerprint.equal_range(reception.Key().fingerprint);
        size_t found = frames_.size();
        for (auto candidate = from; candidate != to && found == frames_.size(); ++candidate) {
            if (receptions[frames_[candidate->second].first].Ax25() == reception.Ax25())
                found = candidate->second;
        }
        if (found == frames_.size()) {
            byFingerprint.emplace(reception.Key().fingerprint, found);
            frames_.push_back({i, i});
        } else if (Earlier(reception.time, receptions[frames_[found].earliest].time)) {
            frames_[found].earliest = i;
        }
        frameOf_.push_back(found);
    }
}

}  // namespace skarvel
