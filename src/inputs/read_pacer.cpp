#include "inputs/read_pacer.h"

#include "core/feedback.h"

namespace skarvel {

namespace {

// Frames take microseconds, so reading the clock every 16th frame still finds it due on time.
constexpr unsigned ClockReadStride = 16;

}  // namespace

// The count starts full, so the first call goes on to the timer, finds it not started and is due.
ReadPacer::ReadPacer(Feedback& sink, std::chrono::milliseconds interval)
    : sink_(sink), interval_(interval), callsSinceClockRead_(ClockReadStride - 1)
{
}

bool ReadPacer::Due()
{
    // The count alone settles most calls, without asking the timer anything.
    if (++callsSinceClockRead_ < ClockReadStride)
        return false;
    callsSinceClockRead_ = 0;
    if (sinceLast_.isValid() && sinceLast_.elapsed() < interval_.count())
        return false;
    sinceLast_.start();
    return true;
}

void ReadPacer::Step(int progressValue)
{
    if (!Due())
        return;
    sink_.SetProgressValue(progressValue);
}

}  // namespace skarvel
