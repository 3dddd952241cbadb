#pragma once

#include <QString>

namespace skarvel {

struct ProgramState;
class TelemetrySink;

// Reads a KISS capture (.kss) and hands every frame in it to the two decoders; time-stamp
// frames set the time stamp of the records that follow. Never resets the tables and never
// modifies the file. A file that cannot be read, or is larger than InputFileLimit, counts as
// empty, and the log names it and the reason.
void ReadKissFile(const QString& path, ProgramState& state, TelemetrySink& sink);

}  // namespace skarvel
