#pragma once

#include "core/clock.h"
#include "support/recording_sink.h"
#include "support/test_frames.h"
#include "support/text_printer.h"
#include "support/wait_for.h"

#include <QDateTime>
#include <QTimeZone>

namespace skarvel::test {

// Stands still at a chosen instant, two hours east of UTC like a German summer.
class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& utc) : utc_(utc) {}
    void Set(const QDateTime& utc) { utc_ = utc; }
    QDateTime LocalNow() const override { return utc_.toOffsetFromUtc(2 * 3600); }

private:
    QDateTime utc_;
};

inline QDateTime Utc(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

}  // namespace skarvel::test
