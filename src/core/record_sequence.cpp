/*
 * Hands over the in-memory table's records 1 to Count in order; reading memory cannot fail, so the
 * result is always true.
 */
#include "core/record_sequence.h"

namespace skarvel {

bool TablesSequence::ForEachRecord(TableKind table, const std::function<void(const TelemetryRecord&)>& take) const
{
    for (int position = 1; position <= tables_.Count(table); ++position)
        take(tables_.Record(table, position));
    return true;
}

}  // namespace skarvel
