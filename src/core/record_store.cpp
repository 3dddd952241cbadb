/*
 * Stores one decoded frame into its table and tells both streams what became of it.
 */
#include "core/record_store.h"

namespace skarvel {

namespace {

StoreOutcome Store(RecordTables& tables, const Frame& frame, const DecodedRecord& record, const RecordStreams& streams)
{
    if (!record.table)
        return StoreOutcome::NoTelemetry;
    const TableKind table = *record.table;
    const std::optional<RecordSlot> slot = tables.AppendRecord(table, frame.stamp, frame.time);
    if (!slot)
        return StoreOutcome::TableFull;
    const int first = ChannelsOf(table).firstChannel;
    // Only the filled channels are copied; the rest keep the zeros AppendRecord leaves.
    for (int channel = first; channel < first + record.filled; ++channel)
        slot->Values[static_cast<size_t>(channel)] = record.values[static_cast<size_t>(channel)];
    slot->Filled = record.filled;
    const int count = tables.Count(table);
    // The new record is both first and last, and the table stream hears of it before the frame
    // stream.
    streams.RecordsComplete(table, count, count);
    return StoreOutcome::Stored;
}

}  // namespace

StoreOutcome StoreRecord(RecordTables& tables, const Frame& frame, const DecodedRecord& record,
                         const RecordStreams& streams)
{
    const StoreOutcome outcome = Store(tables, frame, record, streams);
    // Sent for every outcome, also a full table or no telemetry.
    streams.FrameDecoded({frame, record, outcome});
    return outcome;
}

}  // namespace skarvel
