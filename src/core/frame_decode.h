#pragma once

#include "core/channel_catalogue.h"
#include "core/frame.h"

#include <optional>

namespace skarvel {

// What a frame decodes to, before anything stores it.
struct DecodedRecord {
    std::optional<TableKind> table;  // none: no telemetry of the satellite
    ChannelValues values{};          // by channel: those filled as decoded, every other 0
    int filled = 0;                  // the table's channels filled, from its first on
};

// The record of a frame: its table by the frame tests, and the channels its decoder fills. Reads
// the frame alone and writes nothing else, so equal frames give equal records whatever was
// decoded before.
DecodedRecord DecodeFrame(const Frame& frame);

}  // namespace skarvel
