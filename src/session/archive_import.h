#pragma once

#include "archive/archive_store.h"

#include <QString>
#include <QStringList>

namespace skarvel {

class ArchiveWriter;
class Feedback;

// What an import into the archive did.
struct ImportSummary {
    AddCounts counts;
    qint64 noTelemetry = 0;    // frames that were not the satellite's telemetry: counted, not kept
    bool inputFailed = false;  // an input could not be read (the feedback was told why)
};

// Reads every input by its kind straight into the writer, whatever its size, each from a fresh
// time stamp: no tables, so no bound on the records. Stops at an input the feedback was told
// could not be read, or when the writer failed.
void ImportInputs(const QStringList& inputs, ArchiveWriter& writer, Feedback& feedback, ImportSummary& summary);

}  // namespace skarvel
