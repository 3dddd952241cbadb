#include "inputs/read_pacer.h"

#include "core/telemetry_sink.h"

namespace skarvel {

namespace {

// Frames take microseconds, so reading the clock every 16th frame still yields on time.
constexpr unsigned ClockReadStride = 16;

}  // namespace

// The count starts full, so the first call goes on to the timer, finds it not started and is due.
ReadPacer::ReadPacer(TelemetrySink& sink, std::chrono::milliseconds interval)
    : sink(sink), interval(interval), callsSinceClockRead(ClockReadStride - 1)
{
}

bool ReadPacer::Due()
{
    // The count alone settles most calls, without asking the timer anything.
    if (++callsSinceClockRead < ClockReadStride)
        return false;
    callsSinceClockRead = 0;
    if (sinceLast.isValid() && sinceLast.elapsed() < interval.count())
        return false;
    sinceLast.start();
    return true;
}

void ReadPacer::Step(int progressValue)
{
    if (!Due())
        return;
    sink.SetProgressValue(progressValue);
    sink.ProcessEvents();
}

}  // namespace skarvel
