#include "core/record_tables.h"

#include "core/frame_buffer.h"
#include "core/huge_pages.h"
#include "core/telemetry_sink.h"

#include <algorithm>

namespace skarvel {

void RecordTables::SetCount(TableKind table, int count)
{
    const int bounded = std::clamp(count, 0, RecordLimit);
    (table == TableKind::Beacon ? BeaconCount : ObcCount) = bounded;
}

TelemetryRecord* RecordTables::AppendRecord(TableKind table, const QString& timestamp, UtcMilliseconds time)
{
    int& count = table == TableKind::Beacon ? BeaconCount : ObcCount;
    if (count >= RecordLimit)
        return nullptr;
    const bool reused = count < static_cast<int>(Table(table).size());
    TelemetryRecord& record = WritableRecord(table, count + 1);
    ++count;
    // A decoder that stops part-way must leave zeros, never an older load's values; a record
    // made just now holds zeros already.
    if (reused)
        record.Values.fill(0.0);
    record.RxTimestamp = timestamp;
    record.RxTime = time;
    return &record;
}

const TelemetryRecord& RecordTables::Record(TableKind table, int position) const
{
    static const TelemetryRecord NeverWritten;
    const auto& rows = Table(table);
    if (position < 1 || position > static_cast<int>(rows.size()))
        return NeverWritten;
    return rows[position - 1];
}

TelemetryRecord& RecordTables::WritableRecord(TableKind table, int position)
{
    auto& rows = Table(table);
    const auto needed = static_cast<size_t>(std::clamp(position, 1, RecordLimit));
    if (rows.size() < needed)
        rows.resize(needed);
    return rows[needed - 1];
}

void RecordTables::Reserve(TableKind table, int records)
{
    auto& rows = Table(table);
    rows.reserve(static_cast<size_t>(std::clamp(records, 0, RecordLimit)));
    // A full table is 18 MB that a read fills front to back.
    AdviseHugePages(rows.data(), rows.capacity() * sizeof(TelemetryRecord));
}

TelemetryRecord* AppendRecord(RecordTables& tables, TableKind table, const FrameBuffer& frame, TelemetrySink& sink)
{
    TelemetryRecord* record = tables.AppendRecord(table, frame.FrameTimestamp, frame.FrameTime);
    if (record)
        sink.RecordAppended(table, tables.Count(table));
    return record;
}

}  // namespace skarvel
