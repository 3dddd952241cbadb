#include "cli/frame_tally.h"

#include <QCryptographicHash>

namespace skarvel {

bool FrameTally::Take(QByteArrayView frame, std::optional<TableKind> table)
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
    ++decoded_;
    return true;
}

}  // namespace skarvel
