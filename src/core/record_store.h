#pragma once

#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/record_tables.h"

namespace skarvel {

class TelemetrySink;

enum class StoreOutcome {
    Stored,
    TableFull,    // its table held RecordLimit records and took nothing
    NoTelemetry,  // no table takes it
};

// The step every decoded frame passes, whatever becomes of it: a telemetry frame's record is
// appended to its table (position count plus one) with the frame's reception time and stamp, the
// channels its decode filled written and the others left as appending leaves them, at 0. The sink
// is told of the new count, then shown the frame's address line.
StoreOutcome StoreRecord(RecordTables& tables, const Frame& frame, const DecodedRecord& record, TelemetrySink& sink);

}  // namespace skarvel
