#pragma once

#include "core/feedback.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/input_limit.h"

#include <QByteArrayView>
#include <QString>

namespace skarvel {

// Where a file reader puts what it reads, in the order it reads it: its feedback, the room it
// expects its records to need and every frame it decodes. A reader neither filters nor stores:
// whoever takes the frames does.
class ReadTarget : public Feedback {
public:
    // Room in the tables for up to frames more records, so a large read does not regrow them.
    virtual void ReserveRecords(int frames) = 0;
    // A data frame as decoded. identity: as the streams' frame filter takes it (see
    // FrameFilter). logsObcHex: the log shows the hex of the frame when it is an OBC frame, as
    // it does for those of a capture.
    virtual void TakeFrame(const Frame& frame, QByteArrayView identity, const DecodedRecord& record,
                           bool logsObcHex) = 0;
    // Whether the reader is to stop before its next frame, leaving what it read.
    virtual bool Stopped() const { return false; }
    // The largest file the reader takes in: one read into the tables is bounded, one read
    // straight into the archive is not.
    virtual qint64 FileLimit() const { return InputFileLimit; }
};

// A target that passes the reader's feedback on to another's (the front end's) as it comes.
class PassingReadTarget : public ReadTarget {
public:
    explicit PassingReadTarget(Feedback& feedback) : feedback_(feedback) {}

    void LogLine(const QString& line) override { feedback_.LogLine(line); }
    void InputNotRead(const QString& problem) override { feedback_.InputNotRead(problem); }
    void SetStatus(const QString& text) override { feedback_.SetStatus(text); }
    void SetCounterText(const QString& text) override { feedback_.SetCounterText(text); }
    void SetProgressVisible(bool visible) override { feedback_.SetProgressVisible(visible); }
    void SetProgressMaximum(int maximum) override { feedback_.SetProgressMaximum(maximum); }
    void SetProgressValue(int value) override { feedback_.SetProgressValue(value); }
    void SetBusy(bool busy) override { feedback_.SetBusy(busy); }
    bool ShowsFrameTexts() const override { return feedback_.ShowsFrameTexts(); }

protected:
    Feedback& feedback_;
};

// What a reader made of a file, for those who judge its kind by it.
enum class ReadOutcome {
    Reported,      // not read, or not wholly: the target was told why
    Empty,         // no bytes at all: a day without reception
    FramesFound,   // at least one frame of the reader's kind
    NoFrameFound,  // bytes, but not one frame of the reader's kind
};

// The outcome of a read by what it found: the problem the target was told of (if any), the
// file's size and the frames of the reader's kind among its bytes.
ReadOutcome OutcomeOf(const QString& problem, qint64 size, int frames);

}  // namespace skarvel
