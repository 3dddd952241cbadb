/*
 * Gives the system's current local time for the real clock.
 */
#include "app/clock.h"

namespace skarvel {

QDateTime SystemClock::LocalNow() const
{
    return QDateTime::currentDateTime();
}

}  // namespace skarvel
