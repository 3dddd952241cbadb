#include "inputs/read_pacer.h"

#include "core/telemetry_sink.h"

namespace skarvel {

ReadPacer::ReadPacer(TelemetrySink& sink, std::chrono::milliseconds interval)
    : sink(sink), interval(interval)
{
}

bool ReadPacer::Due()
{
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
