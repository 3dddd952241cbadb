#pragma once

#include <QString>

namespace skarvel {

struct ProgramState;
class Feedback;

// What both capture readers do around one file. ReadInProgress is set for the session and
// then put back as it was, since a second read can start and end inside the first's yield.
class ReadSession {
public:
    ReadSession(const QString& path, ProgramState& state, Feedback& sink);
    ~ReadSession();
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;

    // A recognised frame that its full table did not take.
    void FrameNotStored() { ++notStored_; }

    // The end of every read, also when nothing was decoded: the frames not stored (if any),
    // default pointer, the load's end told to the table stream, progress bar hidden.
    void Finish();

private:
    const QString& path_;
    ProgramState& state_;
    Feedback& sink_;
    bool previousReadInProgress_;
    int notStored_ = 0;
};

// What a reader made of a file, for those who judge its kind by it.
enum class ReadOutcome {
    Reported,      // not read, or not wholly: the sink was told why
    Empty,         // no bytes at all: a day without reception
    FramesFound,   // at least one frame of the reader's kind
    NoFrameFound,  // bytes, but not one frame of the reader's kind
};

// The outcome of a read by what it found: the problem the sink was told of (if any), the file's
// size and the frames of the reader's kind among its bytes.
ReadOutcome OutcomeOf(const QString& problem, qint64 size, int frames);

// Room in both tables for up to frames more records, so a large read does not regrow them.
void ReserveRecords(ProgramState& state, int frames);

}  // namespace skarvel
