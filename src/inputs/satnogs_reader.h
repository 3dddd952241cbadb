#pragma once

#include <QString>

namespace skarvel {

struct ProgramState;
class TelemetrySink;

// Reads a SatNOGS export (one "time stamp|hex frame" per line), drops repeated lines and
// hands every frame line to the two decoders, last line of the file first. Lines may end
// in CR LF or LF alone; the file is never modified. A file that cannot be read, or is larger
// than InputFileLimit, counts as empty, and the log names it and the reason. Time and memory
// grow with the file alone, and the window gets its turn throughout.
void ReadSatnogsCsv(const QString& path, ProgramState& state, TelemetrySink& sink);

}  // namespace skarvel
