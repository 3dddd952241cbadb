#pragma once

#include "export/tlm_report.h"

namespace skarvel {

class CommandGate;
struct ProgramState;
class TelemetrySink;

// The main window as the open commands and the single-string window see it: the program's
// state, the sink the readers talk to, and the few window operations a fresh load or a
// decode needs beyond it.
class InputWindow {
public:
    virtual ~InputWindow() = default;

    virtual ProgramState& State() = 0;
    virtual TelemetrySink& Sink() = 0;
    // What every command that changes the tables passes through.
    virtual CommandGate& Gate() = 0;
    // Channel captions and units as at start-up.
    virtual void FillChannelCatalogue() = 0;
    // Empties the 68 value boxes, the reception time and the address line.
    virtual void ClearRecordView() = 0;
    // Empties the log pane.
    virtual void ClearLog() = 0;
    // Captions, value texts and units as the window shows them at this moment.
    virtual TlmReportTexts ShownTexts() const = 0;
};

}  // namespace skarvel
