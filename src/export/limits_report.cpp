/*
 * Writes one CSV row for each limit-state change that a single LimitWatch reports. The watch walks
 * the beacon records and then the OBC records, so state and persistence carry over from the first
 * table into the second. The header is written first, even when no change follows.
 */
#include "export/limits_report.h"

#include "core/limit_watch.h"
#include "core/record_sequence.h"
#include "core/record_tables.h"
#include "export/csv_fields.h"
#include "export/export_text.h"

#include <vector>

namespace skarvel {

void WriteLimitsReport(const RecordSequence& records, const LimitSet& limits, TextStream& stream)
{
    std::string& out = stream.Text();
    out.append("rx_time_utc,channel,value,from,to").append(CsvLineEnd);
    LimitWatch watch(limits);
    // The vector is reused across records and cleared before each Take, so each pass writes only
    // the changes of the current record.
    std::vector<LimitChange> changes;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const bool whole = records.ForEachRecord(table, [&](const TelemetryRecord& record) {
            changes.clear();
            watch.Take(table, record, &changes);
            for (const LimitChange& change : changes) {
                // An unknown time gives an empty first cell, as the header promises.
                AppendIsoUtcText(out, change.time);
                out += ',';
                AppendCsvField(out, ChannelCaption(change.channel));
                out += ',';
                AppendCsvNumber(out, change.value);
                out.append(1, ',').append(LimitStateName(change.from).toString().toStdString());
                out.append(1, ',').append(LimitStateName(change.to).toString().toStdString()).append(CsvLineEnd);
                stream.LineDone();
            }
        });
        // If a table cannot be read completely, the rows already written stay in place, the stream
        // is marked failed, and the OBC table is skipped.
        if (!whole) {
            stream.MarkFailed();
            return;
        }
    }
}

}  // namespace skarvel
