#pragma once

#include <QElapsedTimer>

#include <chrono>

namespace skarvel {

class Feedback;

// Progress of a long read without a step per frame: at most once per interval, and at the very
// first step.
class ReadPacer {
public:
    explicit ReadPacer(Feedback& sink, std::chrono::milliseconds interval = std::chrono::milliseconds(30));

    // True when the interval has passed since the last time it was true (and the first time).
    // The clock is read only every few calls: a call per frame must stay cheap.
    bool Due();
    // Before a frame or line is taken in: the progress value, when due.
    void Step(int progressValue);

private:
    Feedback& sink_;
    std::chrono::milliseconds interval_;
    QElapsedTimer sinceLast_;
    unsigned callsSinceClockRead_ = 0;
};

}  // namespace skarvel
