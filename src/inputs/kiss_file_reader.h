#pragma once

#include "inputs/piece_read.h"
#include "inputs/read_session.h"

#include <QString>

namespace skarvel {

struct ProgramState;
class Feedback;

// Reads a KISS capture (.kss), decodes every frame in it and stores the records; time-stamp
// frames set the time stamp of the records that follow (those before the first take the state's
// last stamp).
// Never resets the tables and never modifies the file. A file that cannot be read, or is larger
// than InputFileLimit, counts as empty, and the sink is told of it and why. The file is read a
// piece at a time, so memory does not grow with it; one that changes while it is read is read no
// further, the sink is told, and the frames read whole before stay.
ReadOutcome ReadKissFile(const QString& path, ProgramState& state, Feedback& sink,
                         qsizetype pieceBytes = PieceRead::DefaultPieceBytes);

}  // namespace skarvel
