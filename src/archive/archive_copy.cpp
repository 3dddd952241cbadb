/*
 * Streams a range's receptions out of one archive and adds them to another in transactions of
 * CopyBatch. The copy stops adding at the first failed add.
 */
#include "archive/archive_copy.h"

#include <vector>

namespace skarvel {

namespace {

// Receptions added per transaction, as an import's batches.
constexpr size_t CopyBatch = 4096;

}  // namespace

std::optional<AddCounts> CopyArchive(ArchiveStore& from, ArchiveStore& to, const TimeRange& range, QString& problem)
{
    AddCounts counts;
    std::vector<ArchivedFrame> batch;
    batch.reserve(CopyBatch);
    bool added = true;
    const auto addBatch = [&] {
        added = added && to.Add(batch, counts);
        batch.clear();
    };
    const bool read = from.ReadReceptions(range, [&](const ArchivedFrame& frame) {
        // After a failed add, the rest of the read runs on but is ignored.
        if (!added)
            return;
        batch.push_back(frame);
        if (batch.size() == CopyBatch)
            addBatch();
    });
    if (read && added && !batch.empty())
        addBatch();
    // A read failure is reported in preference to an add failure when both happen.
    if (!read) {
        problem = from.Problem();
        return std::nullopt;
    }
    if (!added) {
        problem = to.Problem();
        return std::nullopt;
    }
    return counts;
}

}  // namespace skarvel
