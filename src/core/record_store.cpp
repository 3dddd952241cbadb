#include "core/record_store.h"

#include "core/telemetry_sink.h"

namespace skarvel {

StoreOutcome StoreRecord(RecordTables& tables, const Frame& frame, const DecodedRecord& record, TelemetrySink& sink)
{
    if (!record.table)
        return StoreOutcome::NoTelemetry;
    const TableKind table = *record.table;
    const std::optional<RecordSlot> slot = tables.AppendRecord(table, frame.stamp, frame.time);
    if (!slot)
        return StoreOutcome::TableFull;
    const int first = ChannelsOf(table).firstChannel;
    for (int channel = first; channel < first + record.filled; ++channel)
        slot->Values[static_cast<size_t>(channel)] = record.values[static_cast<size_t>(channel)];
    sink.RecordAppended(table, tables.Count(table));
    if (sink.ShowsFrameTexts())
        sink.ShowAddressLine(AddressLine(frame.ax25));
    return StoreOutcome::Stored;
}

}  // namespace skarvel
