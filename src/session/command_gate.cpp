#include "session/command_gate.h"

#include "core/program_state.h"
#include "core/telemetry_sink.h"

namespace skarvel {

bool CommandGate::Pass(TelemetrySink& sink, const std::function<void()>& command)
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
