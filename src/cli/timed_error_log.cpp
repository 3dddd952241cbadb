/*
 * Writes each line to standard error after its UTC timestamp, flushing at once so it appears
 * immediately.
 */
#include "cli/timed_error_log.h"

#include "core/clock.h"

#include <cstdio>

namespace skarvel {

void TimedErrorLog::LogLine(const QString& line)
{
    const QByteArray text = (IsoUtcText(UtcStampNow(clock_).time) + u' ' + line + u'\n').toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}

}  // namespace skarvel
