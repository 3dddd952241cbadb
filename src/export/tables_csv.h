#pragma once

#include "core/channel_catalogue.h"
#include "export/export_file.h"
#include "export/text_stream.h"

#include <QString>

#include <string>

namespace skarvel {

class RecordSequence;
class RecordTables;

// The ending of a table's file after the base name: "_beacon.csv" or "_obc.csv".
QString TableCsvEnding(TableKind table);

// One record table as RFC 4180 text for spreadsheets and scripts: UTF-8, comma-separated, CR LF
// after every line. First the column rx_time_utc (ISO 8601 with milliseconds and "Z", empty
// when unknown), then the table's own channels headed "Caption (unit)", or the caption alone.
// Numbers are the shortest text that reads back to the same double, with "." whatever the
// locale; NaN and infinities, and channels the frame did not fill, are empty cells.
std::string TableCsvText(const RecordTables& tables, TableKind table);
// Marks the stream failed when the records could not all be read.
void WriteTableCsv(const RecordSequence& records, TableKind table, TextStream& stream);

// Whether a file begins with the header line of that table's file: an earlier "Write Tables CSV".
bool IsBeaconTableCsvFile(const QString& path);
bool IsObcTableCsvFile(const QString& path);

// "Write Tables CSV": base_beacon.csv and base_obc.csv named after InputPath, never over a file
// that is not an earlier table of its kind (then both names gain "_2", "_3", ... after the
// base). An empty InputPath writes nothing and reports "no input file".
ExportResult WriteTablesCsv(const QString& inputPath, const RecordTables& tables);

}  // namespace skarvel
