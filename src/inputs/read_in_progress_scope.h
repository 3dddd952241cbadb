#pragma once

#include "core/program_state.h"

#include <QStringView>

namespace skarvel {

// Marks the program as reading for the whole of a command, the yields between its files
// included, and puts the mark back as it was: a command can only start while none reads.
class ReadInProgressScope {
public:
    explicit ReadInProgressScope(ProgramState& state) : state_(state), previous_(state.ReadInProgress)
    {
        state.ReadInProgress = true;
    }
    ~ReadInProgressScope() { state_.ReadInProgress = previous_; }
    ReadInProgressScope(const ReadInProgressScope&) = delete;
    ReadInProgressScope& operator=(const ReadInProgressScope&) = delete;

private:
    ProgramState& state_;
    bool previous_;
};

// What the status line says when a command that reads a file is refused for that reason.
inline constexpr QStringView ReadInProgressRefusal = u"A file is being read; try again when it has finished.";

}  // namespace skarvel
