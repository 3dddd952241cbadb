#pragma once

#include "inputs/piece_read.h"
#include "inputs/read_session.h"

#include <QString>

namespace skarvel {

struct ProgramState;
class Feedback;

// Reads a SatNOGS export (one "time stamp|hex frame" per line), drops repeated lines and
// hands every frame line to the two decoders, last line of the file first. Lines may end
// in CR LF or LF alone; the file is never modified. A file that cannot be read, or is larger
// than InputFileLimit, counts as empty, and the sink is told of it and why. The file is read a
// piece at a time, from the end back for the decoding: time grows with the file alone, memory
// not at all, and the window gets its turn throughout. One that changes while it is read is read
// no further, the sink is told, and the frames read whole before stay.
ReadOutcome ReadSatnogsCsv(const QString& path, ProgramState& state, Feedback& sink,
                           qsizetype pieceBytes = PieceRead::DefaultPieceBytes);

}  // namespace skarvel
