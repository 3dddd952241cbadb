#pragma once

#include "session/session.h"

namespace skarvel {

class Session;
class Feedback;

// The main window as its open commands and the single-string window see it: the session they
// act on, the sink the readers talk to, and the window operations a fresh load or a decode
// needs beyond them.
class CommandWindow {
public:
    virtual ~CommandWindow() = default;

    virtual Session& Model() = 0;
    virtual Feedback& Sink() = 0;
    // Captions and units as at start-up, empty value boxes, no reception time or address
    // line, an empty log: the window before a fresh load.
    virtual void ClearForFreshLoad() = 0;
    // Empties the log pane.
    virtual void ClearLog() = 0;
    // Selects the channel, redraws the chart and shows its record.
    virtual void ShowChannel(int channel) = 0;
    // Captions, value texts and units as the window shows them at this moment.
    virtual TlmReportTexts ShownTexts() const = 0;
};

}  // namespace skarvel
