/*
 * Finds a frame's table with TelemetryTable and, when there is one, runs that table's decoder on
 * the frame's AX.25 bytes to fill the record's values and count.
 */
#include "core/frame_decode.h"

#include "core/beacon_decoder.h"
#include "core/obc_decoder.h"

#include <array>

namespace skarvel {

namespace {

// The decoder of each table, by TableKind.
using ChannelDecoder = int (*)(QByteArrayView ax25, ChannelValues& values);
// Indexed by the TableKind value, so this order must match that enum's order.
constexpr std::array<ChannelDecoder, 2> ChannelDecoders = {FillBeaconChannels, FillObcChannels};

}  // namespace

DecodedRecord DecodeFrame(const Frame& frame)
{
    DecodedRecord record;
    record.table = TelemetryTable(frame);
    if (record.table)
        record.filled = ChannelDecoders[static_cast<size_t>(*record.table)](frame.ax25, record.values);
    return record;
}

}  // namespace skarvel
