#include "session/command_gate.h"

#include "core/feedback.h"
#include "core/program_state.h"

namespace skarvel {

bool CommandGate::Pass(Feedback& sink, const std::function<void()>& command)
{
    if (state_.ReadInProgress) {
        sink.SetStatus(ReadInProgressRefusal.toString());
        return false;
    }
    state_.ReadInProgress = true;
    // Opened again however the command ends.
    struct Reopen {
        ProgramState& state;
        ~Reopen() { state.ReadInProgress = false; }
    } reopen{state_};
    command();
    return true;
}

}  // namespace skarvel
