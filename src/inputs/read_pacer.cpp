#include "inputs/read_pacer.h"

#include "core/telemetry_sink.h"

namespace skarvel {

namespace {

// Frames take microseconds, so reading the clock every 16th frame still yields on time.
constexpr unsigned ClockReadStride = 16;

}  // namespace

ReadPacer::ReadPacer(TelemetrySink& sink, std::chrono::milliseconds interval)
    : sink(sink), interval(interval)
{
}

bool ReadPacer::Due()
{
    if (sinceLast.isValid()) {
        if (++callsSinceClockRead < ClockReadStride)
            return false;
        callsSinceClockRead = 0;
        if (sinceLast.elapsed() < interval.count())
            return false;
    }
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
