#pragma once

#include "core/channel_catalogue.h"
#include "core/limits.h"
#include "export/text_stream.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <string>

namespace skarvel {

class LimitWatch;
class RecordSequence;
class RecordTables;
struct TelemetryRecord;

// Every record as one JSON object per line, beacon records first:
// {"table":"beacon"|"obc","record":N,"rx_timestamp":"...","rx_time":"...","values":{"<caption>":<number>,...}}
// with the record's own channels in channel order. rx_timestamp is the time stamp as the input
// gave it; rx_time the same time in ISO 8601 UTC ("2022-08-30T12:00:10.137Z"), null when unknown. Numbers are written
// so that they read back to the same double; NaN and infinities, which JSON cannot hold, are null, and so is
// a channel the frame did not fill. UTF-8, LF line ends.
std::string JsonLinesText(const RecordTables& tables);
// Marks the stream failed when the records could not all be read. With limits, each line ends
// with "limits": the channels of its table outside their limits, persistence applied, and the
// state each is in ({"MCU Voltage":"red_low"}; {} when none is).
void WriteJsonLines(const RecordSequence& records, TextStream& stream, const LimitSet* limits = nullptr);
// Whether a file begins as these lines do: an earlier export of them.
bool IsJsonLinesFile(const QString& path);

// The lines of JsonLinesText one record at a time, for a writer that streams them; the
// captions are quoted once for all.
class JsonRecordLines {
public:
    JsonRecordLines();
    // The record's line, its line end included, numbered as the number-th of its table; with
    // "limits" as the watch, which has taken the record, has them.
    void Append(std::string& out, TableKind table, qint64 number, const TelemetryRecord& record,
                const LimitWatch* limits = nullptr) const;

private:
    std::array<std::string, ChannelCount> quotedCaptions_;
};

}  // namespace skarvel
