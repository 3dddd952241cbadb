#pragma once

#include "export/tlm_report.h"

namespace skarvel {

struct ProgramState;
class TelemetrySink;

// The menu "TLM File": each command writes its export named after InputPath and puts the
// result ("<file> has been written", or the file and why not) in the status line.

// "Write CSV File": the beacon records; "no input file" while nothing has been read.
void WriteCSVFileClicked(const ProgramState& state, TelemetrySink& sink);
// "Write TLM File": the record as shown; an empty InputPath becomes "skarvel.tlm" for good.
void WriteTLMFileClicked(ProgramState& state, const TlmReportTexts& shown, TelemetrySink& sink);
// "Write Mag File": both magnetometer files; an empty InputPath becomes "skarvel.txt" for good.
void MnuWriteMagFileClicked(ProgramState& state, TelemetrySink& sink);

}  // namespace skarvel
