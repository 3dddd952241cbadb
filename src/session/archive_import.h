#pragma once

#include "archive/archive_store.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace skarvel {

class ArchiveWriter;
class Feedback;

// What an import into the archive did.
struct ImportSummary {
    AddCounts counts;
    qint64 noTelemetry = 0;    // frames that were not the satellite's telemetry: counted, not kept
    bool inputFailed = false;  // an input could not be read (the feedback was told why)
};

// "records added: N", "receptions added: N", "frames already there: N", "frames that were no
// telemetry: N": a line each in skarvel-cli's summary, one line in the window's log.
QStringList ImportSummaryParts(const ImportSummary& summary);

// Reads every input by its kind straight into the writer, whatever its size, each from a fresh
// time stamp: no tables, so no bound on the records. Stops at an input the feedback was told
// could not be read, when the writer failed, or before the next frame once stop is set.
void ImportInputs(const QStringList& inputs, ArchiveWriter& writer, Feedback& feedback, ImportSummary& summary,
                  const std::atomic<bool>& stop);

// Adds every frame of the inputs to the archive at path (made where there is none), decoding
// them on this thread and writing on one of the writer's own; the frames read before a stop go
// in too. Why the archive could not be opened or written, or empty.
QString ImportIntoArchiveFile(const QString& archive, const QStringList& inputs, Feedback& feedback,
                              ImportSummary& summary, const std::atomic<bool>& stop);

}  // namespace skarvel
