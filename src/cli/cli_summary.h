#pragma once

#include <QString>

namespace skarvel {

class FrameTally;
class RecordTables;

// What skarvel-cli prints when no output is asked for, one "name: value" a line: the records of
// each table, the frames that were no telemetry, with --dedupe the frames dropped, the frames
// that full tables did not take (when any), and the first and last reception time in ISO 8601
// ("unknown" when no record has one).
QString SummaryText(const RecordTables& tables, const FrameTally& tally);

}  // namespace skarvel
