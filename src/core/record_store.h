#pragma once

#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/record_streams.h"
#include "core/record_tables.h"

namespace skarvel {

// The step every decoded frame passes, whatever becomes of it: a telemetry frame's record is
// appended to its table (position count plus one) with the frame's reception time and stamp, the
// channels its decode filled written and counted, the others left as appending leaves them, at 0. The
// table stream is told of the record once complete, then the frame stream of the frame, stored,
// refused by its full table or no telemetry.
StoreOutcome StoreRecord(RecordTables& tables, const Frame& frame, const DecodedRecord& record,
                         const RecordStreams& streams);

}  // namespace skarvel
