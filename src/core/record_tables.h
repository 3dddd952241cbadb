#pragma once

#include "core/channel_catalogue.h"
#include "core/reception_time.h"

#include <QString>

#include <array>
#include <vector>

namespace skarvel {

struct FrameBuffer;
class TelemetrySink;

// The record scroll bar takes a signed 16-bit value, so no table shows more records.
inline constexpr int RecordLimit = 32767;

struct TelemetryRecord {
    std::array<double, ChannelCount> Values{};
    QString RxTimestamp;
    UtcMilliseconds RxTime = UnknownTime;  // RxTimestamp as a number
};

// The two record tables with their counts. Positions count from 1. Resetting a count does
// not clear a table: positions above the count keep what an earlier load put there.
class RecordTables {
public:
    int BeaconCount = 0;
    int ObcCount = 0;

    int Count(TableKind table) const { return table == TableKind::Beacon ? BeaconCount : ObcCount; }
    void SetCount(TableKind table, int count);

    // Claims the next position: count plus one, values zeroed, time stamp set.
    // Returns nullptr and changes nothing when the table already holds RecordLimit records.
    TelemetryRecord* AppendRecord(TableKind table, const QString& timestamp, UtcMilliseconds time = UnknownTime);

    // Any position 1..RecordLimit; one never written reads as zeros with an empty time stamp.
    const TelemetryRecord& Record(TableKind table, int position) const;
    TelemetryRecord& WritableRecord(TableKind table, int position);

    // Allocation for a count of records, so a large read does not regrow the table.
    void Reserve(TableKind table, int records);

private:
    std::vector<TelemetryRecord>& Table(TableKind table) { return table == TableKind::Beacon ? BeaconTable : ObcTable; }
    const std::vector<TelemetryRecord>& Table(TableKind table) const
    {
        return table == TableKind::Beacon ? BeaconTable : ObcTable;
    }

    std::vector<TelemetryRecord> BeaconTable;  // index 0 is position 1
    std::vector<TelemetryRecord> ObcTable;
};

// AppendRecord for a decoder: the frame's time stamp, and the sink told of the new count;
// nullptr when the table is full.
TelemetryRecord* AppendRecord(RecordTables& tables, TableKind table, const FrameBuffer& frame, TelemetrySink& sink);

}  // namespace skarvel
