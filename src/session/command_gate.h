#pragma once

#include <QStringView>

#include <functional>

namespace skarvel {

class BackgroundLoad;
class Feedback;

// What the status line says when a command that changes the tables is refused.
inline constexpr QStringView ReadInProgressRefusal = u"A file is being read; try again when it has finished.";

// The one gate of the commands that change the record tables: both open commands, drops on
// the chart, files named on the command line and the single-string decode. A load runs on after
// the command that started it, while the window goes on answering, so without the gate such a
// command could reset or overwrite the tables under it.
class CommandGate {
public:
    explicit CommandGate(const BackgroundLoad& load) : load_(load) {}

    // Runs command unless a load runs: then the status line says so and nothing runs. True
    // when it ran.
    bool Pass(Feedback& sink, const std::function<void()>& command);

private:
    const BackgroundLoad& load_;
};

}  // namespace skarvel
