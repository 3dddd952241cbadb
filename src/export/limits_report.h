#pragma once

#include "core/limits.h"
#include "export/text_stream.h"

namespace skarvel {

class RecordSequence;

// Every change of a channel's limit state, persistence applied, over the records of each table
// in turn, as CSV in the tables CSV's form (RFC 4180, UTF-8, CR LF): rx_time_utc (ISO 8601,
// empty where unknown), channel (its caption), value, from, to (the states' names).
// Marks the stream failed when the records could not all be read.
void WriteLimitsReport(const RecordSequence& records, const LimitSet& limits, TextStream& stream);

}  // namespace skarvel
