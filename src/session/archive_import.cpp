#include "session/archive_import.h"

#include "archive/archive_writer.h"
#include "archive/sqlite_store.h"
#include "core/frame.h"
#include "inputs/read_target.h"
#include "session/input_kinds.h"

#include <limits>

namespace skarvel {

namespace {

// A reader's target that hands every frame to the archive's writer and its feedback on.
class ImportTarget : public ReadTarget {
public:
    ImportTarget(ArchiveWriter& writer, Feedback& feedback, const std::atomic<bool>& stop)
        : writer_(writer), feedback_(feedback), stop_(stop)
    {
    }

    bool InputFailed() const { return inputFailed_; }

    void ReserveRecords(int) override {}
    void TakeFrame(const Frame& frame, QByteArrayView, const DecodedRecord& record, bool) override
    {
        writer_.Take(frame, record);
    }
    bool Stopped() const override { return stop_ || writer_.Failed(); }
    qint64 FileLimit() const override { return std::numeric_limits<qint64>::max(); }

    void LogLine(const QString& line) override { feedback_.LogLine(line); }
    void InputNotRead(const QString& problem) override
    {
        inputFailed_ = true;
        feedback_.InputNotRead(problem);
    }
    void SetStatus(const QString& text) override { feedback_.SetStatus(text); }
    void SetCounterText(const QString& text) override { feedback_.SetCounterText(text); }
    void SetProgressVisible(bool visible) override { feedback_.SetProgressVisible(visible); }
    void SetProgressMaximum(int maximum) override { feedback_.SetProgressMaximum(maximum); }
    void SetProgressValue(int value) override { feedback_.SetProgressValue(value); }
    void SetBusy(bool busy) override { feedback_.SetBusy(busy); }
    bool ShowsFrameTexts() const override { return feedback_.ShowsFrameTexts(); }

private:
    ArchiveWriter& writer_;
    Feedback& feedback_;
    const std::atomic<bool>& stop_;
    bool inputFailed_ = false;
};

}  // namespace

QString ImportSummaryLine(const ImportSummary& summary)
{
    return QStringLiteral("records added: %1, receptions added: %2, frames already there: %3, frames that were no "
                          "telemetry: %4")
        .arg(summary.counts.records)
        .arg(summary.counts.receptions)
        .arg(summary.counts.alreadyThere)
        .arg(summary.noTelemetry);
}

void ImportInputs(const QStringList& inputs, ArchiveWriter& writer, Feedback& feedback, ImportSummary& summary,
                  const std::atomic<bool>& stop)
{
    for (const QString& path : inputs) {
        const std::optional<InputKind> kind = InputKindOf(path);
        if (!kind) {
            feedback.InputNotRead(UnknownKindProblem(path));
            summary.inputFailed = true;
            return;
        }
        ImportTarget target(writer, feedback, stop);
        FrameStamp stamp;
        const ReadOutcome outcome = InputKindInfo(*kind).read(path, stamp, target);
        target.SetProgressVisible(false);
        target.SetBusy(false);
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
    ArchiveWriter writer([archive](QString& why) { return OpenSqliteArchive(archive, ArchiveAccess::Write, why); }, {},
                         [&problem](const QString& line) { problem = line; });
    if (const QString notOpened = writer.Start(); !notOpened.isEmpty())
        return notOpened;
    ImportInputs(inputs, writer, feedback, summary, stop);
    writer.Finish();
    summary.counts = writer.Counts();
    summary.noTelemetry = writer.NoTelemetry();
    return problem;
}

}  // namespace skarvel
