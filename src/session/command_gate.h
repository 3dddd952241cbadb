#pragma once

#include <QStringView>

#include <functional>

namespace skarvel {

struct ProgramState;
class Feedback;

// What the status line says when a command that changes the tables is refused.
inline constexpr QStringView ReadInProgressRefusal = u"A file is being read; try again when it has finished.";

// The one gate of the commands that change the record tables: both open commands, drops on
// the chart, files named on the command line and the single-string decode. A file read lets
// the event loop run between its frames, so without the gate such a command could start in
// the middle of a read and reset or overwrite the tables under it.
class CommandGate {
public:
    explicit CommandGate(ProgramState& state) : state_(state) {}

    // Runs command with the program marked as reading (its reads yield), unless a read is in
    // progress already: then the status line says so and nothing runs. True when it ran.
    bool Pass(Feedback& sink, const std::function<void()>& command);

private:
    ProgramState& state_;
};

}  // namespace skarvel
