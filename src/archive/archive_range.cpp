/*
 * Reads an archive's records for a table and time range, opening the archive afresh on each call.
 */
#include "archive/archive_range.h"

#include "archive/archive_open.h"

namespace skarvel {

bool ArchiveRange::ForEachRecord(TableKind table, const std::function<void(const TelemetryRecord&)>& take) const
{
    QString problem;
    const std::unique_ptr<ArchiveStore> store = OpenArchive(archive_, ArchiveAccess::Read, problem);
    const TableChannels channels = ChannelsOf(table);
    if (store && store->ReadRecords(table, range_, [&](const ArchivedRecord& record) {
            take(TelemetryRecord(record.own, channels, record.filled, record.time, record.stamp));
        }))
        return true;
    // The lock guards only problem_; when the open itself failed, the open's problem is the one
    // kept.
    const std::lock_guard lock(mutex_);
    problem_ = store ? store->Problem() : problem;
    return false;
}

QString ArchiveRange::Problem() const
{
    const std::lock_guard lock(mutex_);
    return problem_;
}

}  // namespace skarvel
