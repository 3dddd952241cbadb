#pragma once

#include "cli/frame_tally.h"
#include "core/feedback.h"
#include "core/record_streams.h"

#include <QString>

#include <cstdio>

namespace skarvel {

// The command-line front end of the readers: log lines to a stream (or nowhere), a progress bar
// on standard error when that is a terminal, and the tally of the frames read. Its tally is the
// frame filter of the state it reads into (dropping repeats with dedupe) and hears of the frames
// stored through the decoded-frame stream, once Watch is called.
class CliSink : public Feedback, private FrameFilter, private FrameSubscriber {
public:
    // log may be null: the log lines are then dropped. dedupe: see FrameTally.
    CliSink(std::FILE* log, bool showProgress, bool dedupe = false);

    // Named in front of the progress bar while the next file is read.
    void SetCurrentFile(const QString& name) { currentFile_ = name; }

    // True once a reader met an input it could not read.
    bool InputFailed() const { return inputFailed_; }
    const FrameTally& Tally() const { return tally_; }
    // Filters and tallies the frames read into streams from now on.
    void Watch(RecordStreams& streams);

    void LogLine(const QString& line) override;
    bool ShowsFrameTexts() const override { return log_ != nullptr; }
    void InputNotRead(const QString& problem) override;
    void SetProgressVisible(bool visible) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressValue(int value) override;

private:
    bool Admits(QByteArrayView identity, UtcMilliseconds time, std::optional<TableKind> table) override;
    void FrameDecoded(const DecodedFrame& decoded) override;

    void DrawProgress();
    void ClearProgress();

    std::FILE* log_;
    bool showProgress_;
    bool progressShown_ = false;
    int progressMaximum_ = 100;
    int progressValue_ = 0;
    QString currentFile_;
    bool inputFailed_ = false;
    FrameTally tally_;
};

}  // namespace skarvel
