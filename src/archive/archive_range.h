#pragma once

#include "archive/archive_store.h"
#include "core/record_sequence.h"

#include <QString>

#include <mutex>

namespace skarvel {

// The records of a time range of an archive, in time order, read from the file a piece at a
// time each time they are walked: however many there are, memory holds one. Each walk opens
// a connection of its own, so outputs on several threads walk it at once.
class ArchiveRange final : public RecordSequence {
public:
    ArchiveRange(QString archive, TimeRange range) : archive_(std::move(archive)), range_(range) {}

    bool ForEachRecord(TableKind table, const std::function<void(const TelemetryRecord&)>& take) const override;
    qint64 SizeHint(TableKind) const override { return 0; }
    // Why a walk failed; empty while none did.
    QString Problem() const;

private:
    QString archive_;
    TimeRange range_;
    mutable std::mutex mutex_;
    mutable QString problem_;
};

}  // namespace skarvel
