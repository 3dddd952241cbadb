#include "session/archive_import.h"

#include "archive/archive_writer.h"
#include "core/frame.h"
#include "inputs/read_target.h"
#include "session/input_kinds.h"

#include <limits>

namespace skarvel {

namespace {

// A reader's target that hands every frame to the archive's writer and its feedback on.
class ImportTarget : public ReadTarget {
public:
    ImportTarget(ArchiveWriter& writer, Feedback& feedback) : writer_(writer), feedback_(feedback) {}

    bool InputFailed() const { return inputFailed_; }

    void ReserveRecords(int) override {}
    void TakeFrame(const Frame& frame, QByteArrayView, const DecodedRecord& record, bool) override
    {
        writer_.Take(frame, record);
    }
    bool Stopped() const override { return writer_.Failed(); }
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
    bool inputFailed_ = false;
};

}  // namespace

void ImportInputs(const QStringList& inputs, ArchiveWriter& writer, Feedback& feedback, ImportSummary& summary)
{
    for (const QString& path : inputs) {
        const std::optional<InputKind> kind = InputKindOf(path);
        if (!kind) {
            feedback.InputNotRead(UnknownKindProblem(path));
            summary.inputFailed = true;
            return;
        }
        ImportTarget target(writer, feedback);
        FrameStamp stamp;
        const ReadOutcome outcome = InputKindInfo(*kind).read(path, stamp, target);
        target.SetProgressVisible(false);
        target.SetBusy(false);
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

}  // namespace skarvel
