#pragma once

#include "export/export_file.h"

#include <QLocale>
#include <QString>

#include <string>

namespace skarvel {

class RecordTables;

// The beacon records as semicolon-separated text: "time;" and the 68 captions, then per
// record its time stamp and the general number text of all 68 values, each followed by ";".
std::string BeaconCsvText(const RecordTables& tables, const QLocale& locale);

// "Write CSV File": the beacon CSV named after InputPath. An empty InputPath writes nothing
// and reports "no input file".
ExportResult WriteCsvFile(const QString& inputPath, const RecordTables& tables, const QLocale& locale);

}  // namespace skarvel
