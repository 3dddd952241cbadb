#pragma once

#include "core/frame_buffer.h"
#include "core/record_tables.h"

#include <QString>

namespace skarvel {

// What the whole program shares: the record tables, the frame buffer, the channel last
// chosen and the input file read last. Front ends and tests each own one.
struct ProgramState {
    RecordTables tables;
    FrameBuffer frame;
    int SelectedChannel = 0;
    QString InputPath;
    // Set while a capture file is being read; a live frame handled meanwhile must not
    // disturb the reader's time stamp.
    bool ReadInProgress = false;
};

}  // namespace skarvel
