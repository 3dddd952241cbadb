#include "cli/frame_tally.h"

#include <QCryptographicHash>

#include <algorithm>

namespace skarvel {

bool FrameTally::Take(QByteArrayView frame, std::optional<TableKind> table, UtcMilliseconds time)
{
    if (!table) {
        // An empty line of a SatNOGS export is no frame at all.
        if (!frame.isEmpty())
            ++noTelemetry_;
        return true;
    }
    if (dedupe_) {
        const qsizetype before = seen_.size();
        seen_.insert(QCryptographicHash::hash(frame, QCryptographicHash::Sha256));
        if (seen_.size() == before) {
            ++dropped_;
            return false;
        }
    }
    ++decoded_[static_cast<size_t>(*table)];
    // The inputs are in the order given (a SatNOGS export's last line first), not of time.
    if (time != UnknownTime) {
        first_ = first_ == UnknownTime ? time : std::min(first_, time);
        last_ = last_ == UnknownTime ? time : std::max(last_, time);
    }
    return true;
}

}  // namespace skarvel
