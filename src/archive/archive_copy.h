#pragma once

#include "archive/archive_store.h"

#include <QString>

#include <optional>

namespace skarvel {

// Copies every reception of the range's records from one archive into another, in batches, so
// that each frame is there once with every reception: as an import of the same frames would.
// What it added, or nothing with the problem.
std::optional<AddCounts> CopyArchive(ArchiveStore& from, ArchiveStore& to, const TimeRange& range, QString& problem);

}  // namespace skarvel
