#pragma once

#include "inputs/read_target.h"

#include <QtGlobal>

#include <QString>

namespace skarvel {

struct FrameStamp;
struct ProgramState;

// Takes what a reader reads into the state's tables as it comes: its feedback passed on to the
// front end's, each frame through the streams' filter, its hex logged where asked (and where the
// front end shows frame texts), stored.
class StoringTarget : public PassingReadTarget {
public:
    StoringTarget(const QString& path, ProgramState& state, Feedback& feedback);
    StoringTarget(const StoringTarget&) = delete;
    StoringTarget& operator=(const StoringTarget&) = delete;

    void ReserveRecords(int frames) override;
    void TakeFrame(const Frame& frame, QByteArrayView identity, const DecodedRecord& record, bool logsObcHex) override;

    // The end of every read, also when nothing was decoded: the frames not stored (if any),
    // default pointer, the load's end told to the table stream, progress bar hidden.
    void Finish();

private:
    const QString& path_;
    ProgramState& state_;
    int notStored_ = 0;
};

// A reader of one kind of file that hands what it reads to a target.
using TargetReader = ReadOutcome (*)(const QString& path, FrameStamp& stamp, ReadTarget& target, qsizetype pieceBytes);

// Reads path with reader into the state's tables behind what is there (never resetting them),
// from and to the state's last stamp, telling feedback, and the state's streams of the end.
ReadOutcome ReadIntoState(TargetReader reader, const QString& path, ProgramState& state, Feedback& feedback,
                          qsizetype pieceBytes);

}  // namespace skarvel
