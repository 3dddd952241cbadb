/*
 * Imports capture files into an archive. Each input's kind is found from its path, and its reader
 * runs with an ImportTarget that hands every decoded frame to an ArchiveWriter. The writer's
 * counts end up in the summary. The first unreadable input, a stop request or a writer failure
 * ends the loop early. The writer is still finished before its counts are read.
 */
#include "session/archive_import.h"

#include "archive/archive_open.h"
#include "archive/archive_writer.h"
#include "core/frame.h"
#include "inputs/read_target.h"
#include "session/input_kinds.h"

#include <limits>

namespace skarvel {

namespace {

// A reader's target that hands every frame to the archive's writer and its feedback on.
class ImportTarget : public PassingReadTarget {
public:
    ImportTarget(ArchiveWriter& writer, Feedback& feedback, const std::atomic<bool>& stop)
        : PassingReadTarget(feedback), writer_(writer), stop_(stop)
    {
    }

    bool InputFailed() const { return inputFailed_; }

    // Nothing is reserved: frames go straight to the writer, not into tables.
    void ReserveRecords(int) override {}
    void TakeFrame(const Frame& frame, QByteArrayView, const DecodedRecord& record, bool) override
    {
        writer_.Take(frame, record);
    }
    // A failed writer stops the reader too, so no more frames are read for an archive that cannot
    // take them.
    bool Stopped() const override { return stop_ || writer_.Failed(); }
    // No size bound: imports take files of any size.
    qint64 FileLimit() const override { return std::numeric_limits<qint64>::max(); }

    void InputNotRead(const QString& problem) override
    {
        inputFailed_ = true;
        // Recorded as well as passed on, so ImportInputs can end the whole import.
        feedback_.InputNotRead(problem);
    }

private:
    ArchiveWriter& writer_;
    const std::atomic<bool>& stop_;
    bool inputFailed_ = false;
};

}  // namespace

QStringList ImportSummaryParts(const ImportSummary& summary)
{
    return {QStringLiteral("records added: %1").arg(summary.counts.records),
            QStringLiteral("receptions added: %1").arg(summary.counts.receptions),
            QStringLiteral("frames already there: %1").arg(summary.counts.alreadyThere),
            QStringLiteral("frames that were no telemetry: %1").arg(summary.noTelemetry)};
}

void ImportInputs(const QStringList& inputs, ArchiveWriter& writer, Feedback& feedback, ImportSummary& summary,
                  const std::atomic<bool>& stop)
{
    for (const QString& path : inputs) {
        const std::optional<InputKind> kind = InputKindOf(path);
        if (!kind) {
            feedback.InputNotRead(UnknownKindProblem(path));
            summary.inputFailed = true;
            // One input that cannot be read ends the import; later inputs are not tried.
            return;
        }
        ImportTarget target(writer, feedback, stop);
        FrameStamp stamp;
        const ReadOutcome outcome = InputKindInfo(*kind).read(path, stamp, target);
        target.SetProgressVisible(false);
        target.SetBusy(false);
        // After a stop, neither the outcome nor a failure is recorded in the summary.
        if (stop)
            return;
        if (outcome == ReadOutcome::NoFrameFound)
            feedback.InputNotRead(WrongKindProblem(path, *kind));
        if (target.InputFailed() || outcome == ReadOutcome::NoFrameFound) {
            summary.inputFailed = true;
            return;
        }
        if (writer.Failed())
            return;
    }
}

QString ImportIntoArchiveFile(const QString& archive, const QStringList& inputs, Feedback& feedback,
                              ImportSummary& summary, const std::atomic<bool>& stop)
{
    // Told on the writer's thread, read once it has ended.
    QString problem;
    ArchiveWriter writer([archive](QString& why) { return OpenArchive(archive, ArchiveAccess::Write, why); }, {},
                         [&problem](const QString& line) { problem = line; });
    // If the archive cannot be opened, nothing is read and the summary stays untouched.
    if (const QString notOpened = writer.Start(); !notOpened.isEmpty())
        return notOpened;
    ImportInputs(inputs, writer, feedback, summary, stop);
    writer.Finish();
    summary.counts = writer.Counts();
    summary.noTelemetry = writer.NoTelemetry();
    // Empty when the writer reported no line; only the last line it reported is kept.
    return problem;
}

}  // namespace skarvel
