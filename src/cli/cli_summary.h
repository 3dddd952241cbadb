#pragma once

#include <QString>

namespace skarvel {

class FrameTally;
class RecordTables;

// What skarvel-cli prints when no output is asked for, one "name: value" a line: the records of
// each table, the frames that were no telemetry, with --dedupe the frames dropped, the frames
// that full tables did not take (when any), and the first and last reception time in ISO 8601
// of every telemetry frame read, stored or not ("unknown" when none has one).
QString SummaryText(const RecordTables& tables, const FrameTally& tally);

// Why frames were not stored, when any were not: how many of each kind, and the tables' bound.
// Empty when every frame was stored.
QString NotStoredText(const FrameTally& tally);

}  // namespace skarvel
