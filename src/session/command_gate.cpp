/*
 * Refuses commands that change the tables while the background load runs, telling the status line
 * why.
 */
#include "session/command_gate.h"

#include "core/feedback.h"
#include "session/background_load.h"

namespace skarvel {

bool CommandGate::Pass(Feedback& sink, const std::function<void()>& command)
{
    if (load_.Running()) {
        sink.SetStatus(ReadInProgressRefusal.toString());
        return false;
    }
    command();
    return true;
}

}  // namespace skarvel
