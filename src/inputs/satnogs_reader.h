#pragma once

#include "inputs/piece_read.h"
#include "inputs/read_target.h"

#include <QString>

namespace skarvel {

struct FrameStamp;
struct ProgramState;

// Reads a SatNOGS export (one "time stamp|hex frame" per line), drops repeated lines and
// hands every frame line, decoded, to the target, last line of the file first. Lines may end
// in CR LF or LF alone; the file is never modified. A file that cannot be read, or is larger
// than InputFileLimit, counts as empty, and the target is told of it and why. The file is read
// a piece at a time, from the end back for the decoding: time grows with the file alone, memory
// not at all. One that changes while it is read is read no further, the target is told, and the
// frames read whole before stay. stamp is the one before the file's lines and left as its last.
ReadOutcome ReadSatnogsCsv(const QString& path, FrameStamp& stamp, ReadTarget& target,
                           qsizetype pieceBytes = PieceRead::DefaultPieceBytes);

// The same into the state's tables behind what is there, from and to the state's last stamp,
// telling the front end through sink, and the state's streams of the end.
ReadOutcome ReadSatnogsCsv(const QString& path, ProgramState& state, Feedback& sink,
                           qsizetype pieceBytes = PieceRead::DefaultPieceBytes);

}  // namespace skarvel
