#pragma once

#include <QString>

#include <string>

namespace skarvel {

struct CliOptions;
class RecordSequence;
class Session;

// "skarvel-cli: message" on standard error.
void ReportError(const QString& message);

// Writes bytes to path ("-": standard output); false, with the reason told, when it could not.
bool WriteOutput(const QString& path, const std::string& bytes);

// An output written over an input would destroy the very data it was made from, and two
// outputs into one would leave only the last: false, with the reason told.
bool OutputsAreSound(const CliOptions& options);

// The outputs the options name, of the records. They only read them, so each is formatted and
// written on a thread of its own (each with its own locale object), as it is formatted; their
// problems are told in the order the outputs were given, MMC before MPU. The TLM report shows
// a record of the tables, which are null where the records come from elsewhere.
bool WriteOutputs(const CliOptions& options, const RecordSequence& records, const Session* tables);

}  // namespace skarvel
