#pragma once

#include "export/export_file.h"
#include "export/text_stream.h"

#include <QLocale>
#include <QString>

#include <string>

namespace skarvel {

class RecordSequence;
class RecordTables;

// The beacon records as semicolon-separated text: "time;" and the 68 captions, then per
// record its time stamp and the general number text of all 68 values, each followed by ";"; a
// channel the frame did not fill is 0.
std::string BeaconCsvText(const RecordTables& tables, const QLocale& locale);
// Marks the stream failed when the records could not all be read.
void WriteBeaconCsv(const RecordSequence& records, const QLocale& locale, TextStream& stream);

// Whether a file begins with the header line of the beacon CSV: an earlier "Write CSV File".
bool IsBeaconCsvFile(const QString& path);

// "Write CSV File": the beacon CSV named after InputPath, never over a file that is not an
// earlier beacon CSV (then the name gains "_2", "_3", ...). An empty InputPath writes nothing
// and reports "no input file".
ExportResult WriteCsvFile(const QString& inputPath, const RecordTables& tables, const QLocale& locale);

}  // namespace skarvel
