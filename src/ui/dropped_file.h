#pragma once

#include <QString>

namespace skarvel {

struct ProgramState;
class TelemetrySink;

// Reads one capture file as dropping it on the chart does: it becomes the input path, the
// status line names it, and the reader is chosen by the extension of the file name (.kss
// or .csv in any case). The records are appended to those already loaded.
void ReadDroppedFile(const QString& path, ProgramState& state, TelemetrySink& sink);

}  // namespace skarvel
