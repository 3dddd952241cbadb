#pragma once

#include "inputs/piece_read.h"
#include "inputs/read_target.h"

#include <QString>

namespace skarvel {

struct FrameStamp;
struct ProgramState;

// Reads a KISS capture (.kss) and decodes every frame in it, handing each to the target;
// time-stamp frames set the time stamp of the frames that follow (those before the first take
// stamp, which is left as the file's last).
// Never modifies the file. A file that cannot be read, or is larger than InputFileLimit, counts
// as empty, and the target is told of it and why. The file is read a piece at a time, so memory
// does not grow with it; one that changes while it is read is read no further, the target is
// told, and the frames read whole before stay.
ReadOutcome ReadKissFile(const QString& path, FrameStamp& stamp, ReadTarget& target,
                         qsizetype pieceBytes = PieceRead::DefaultPieceBytes);

// The same into the state's tables behind what is there (never resetting them), from and to the
// state's last stamp, telling the front end through sink, and the state's streams of the end.
ReadOutcome ReadKissFile(const QString& path, ProgramState& state, Feedback& sink,
                         qsizetype pieceBytes = PieceRead::DefaultPieceBytes);

}  // namespace skarvel
