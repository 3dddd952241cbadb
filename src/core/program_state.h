#pragma once

#include "core/frame.h"
#include "core/record_streams.h"
#include "core/record_tables.h"

#include <QString>

namespace skarvel {

// What the whole program shares: the record tables and the streams that tell of them, the stamp of the frame received
// last, the channel last chosen and the input file read last. Front ends and tests each own one.
struct ProgramState {
    RecordTables tables;
    RecordStreams streams;
    // The frames of a capture before its first time-stamp frame take the stamp of the frame any
    // input gave last, as they always have; a reader takes it at its start and leaves its own.
    FrameStamp LastStamp;
    int SelectedChannel = 0;
    QString InputPath;
};

}  // namespace skarvel
