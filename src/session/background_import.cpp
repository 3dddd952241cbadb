#include "session/background_import.h"

#include "core/feedback.h"

#include <QMetaObject>

#include <functional>

namespace skarvel {

namespace {

// The worker's feedback: each call handed on to the window's thread.
class QueuedFeedback : public Feedback {
public:
    using Post = std::function<void(std::function<void(Feedback&)>)>;
    explicit QueuedFeedback(Post post) : post_(std::move(post)) {}

    void LogLine(const QString& line) override
    {
        post_([line](Feedback& feedback) { feedback.LogLine(line); });
    }
    void InputNotRead(const QString& problem) override
    {
        post_([problem](Feedback& feedback) { feedback.InputNotRead(problem); });
    }
    void SetStatus(const QString& text) override
    {
        post_([text](Feedback& feedback) { feedback.SetStatus(text); });
    }
    void SetProgressVisible(bool visible) override
    {
        post_([visible](Feedback& feedback) { feedback.SetProgressVisible(visible); });
    }
    void SetProgressMaximum(int maximum) override
    {
        post_([maximum](Feedback& feedback) { feedback.SetProgressMaximum(maximum); });
    }
    void SetProgressValue(int value) override
    {
        post_([value](Feedback& feedback) { feedback.SetProgressValue(value); });
    }
    // The record counter and the busy pointer belong to the window's loads: the window stays
    // usable while an import runs. Nor would a line for each of millions of frames help anyone.
    bool ShowsFrameTexts() const override { return false; }

private:
    Post post_;
};

}  // namespace

BackgroundImport::~BackgroundImport()
{
    Stop();
}

void BackgroundImport::Start(const QString& archive, const QStringList& inputs, Feedback& feedback)
{
    stop_ = false;
    feedback_ = &feedback;
    const quint64 run = ++run_;
    worker_.reset(QThread::create([this, run, archive, inputs] {
        // What a stopped import left queued is dropped: its feedback may be gone.
        QueuedFeedback queued([this, run](std::function<void(Feedback&)> call) {
            QMetaObject::invokeMethod(
                this,
                [this, run, call = std::move(call)] {
                    if (run == run_ && feedback_)
                        call(*feedback_);
                },
                Qt::QueuedConnection);
        });
        ImportSummary summary;
        const QString problem = ImportIntoArchiveFile(archive, inputs, queued, summary, stop_);
        QMetaObject::invokeMethod(
            this, [this, run, problem, summary] { End(run, problem, summary); }, Qt::QueuedConnection);
    }));
    worker_->start();
    emit RunningChanged(true);
}

void BackgroundImport::Stop()
{
    if (!worker_)
        return;
    stop_ = true;
    worker_->wait();
    Ended();
}

void BackgroundImport::End(quint64 run, const QString& problem, const ImportSummary& summary)
{
    if (run != run_ || !worker_)
        return;
    worker_->wait();
    const QString told = problem.isEmpty() ? ImportSummaryParts(summary).join(u", "_qs) : problem;
    feedback_->LogLine(u"Import into archive: "_qs + told);
    feedback_->SetStatus(told);
    Ended();
    emit Finished();
}

void BackgroundImport::Ended()
{
    worker_.reset();
    feedback_ = nullptr;
    emit RunningChanged(false);
}

}  // namespace skarvel
