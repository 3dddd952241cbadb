#pragma once

#include "core/limits.h"

#include <QString>

namespace skarvel {

class FrameTally;
class RecordSequence;
class RecordTables;

// What skarvel-cli prints when no output is asked for, one "name: value" a line: the records of
// each table, the frames that were no telemetry, with --dedupe the frames dropped, the frames
// that full tables did not take (when any), and the first and last reception time in ISO 8601
// of every telemetry frame read, stored or not ("unknown" when none has one).
QString SummaryText(const RecordTables& tables, const FrameTally& tally);

// The summary's lines of limits: per channel with records outside its limits, "limits, MCU
// Voltage: yellow 3, red 1, worst 3650"; "limits: every channel within its limits" when none
// is. Empty when the records could not all be read.
QString LimitsSummaryText(const RecordSequence& records, const LimitSet& limits);

// Why frames were not stored, when any were not: how many of each kind, and the tables' bound.
// Empty when every frame was stored.
QString NotStoredText(const FrameTally& tally);

}  // namespace skarvel
