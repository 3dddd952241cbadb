#pragma once

#include "core/reception_time.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace skarvel {

// The time source, injectable so tests can stand at any instant (midnight, a zone east of UTC).
class Clock {
public:
    virtual ~Clock() = default;
    // The local date-time with milliseconds and its offset from UTC.
    virtual QDateTime LocalNow() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime LocalNow() const override;
};

// A moment as the live link stamps it: text and number from one reading of the clock.
struct UtcStamp {
    QString text;  // "yyyy-MM-dd HH:mm:ss.zzz", 23 characters
    UtcMilliseconds time = UnknownTime;
};
UtcStamp UtcStampNow(const Clock& clock);
// The text alone.
QString UtcStampText(const Clock& clock);

// Seconds since 1970-01-01 00:00:00, fraction dropped; empty outside the signed 32-bit range.
std::optional<QDateTime> DateFromUnixSeconds(double seconds);
// The thousandths of a non-negative value as exactly three digits (truncated).
QString MillisecondsText(double seconds);
// The locale's short date (four-digit year), a space and its long time without a zone name;
// the date alone at 00:00:00; empty for the empty value.
QString GeneralDateText(const std::optional<QDateTime>& dateTime, const QLocale& locale = QLocale());

// GeneralDateText with the locale's formats derived once, for a reader that writes a date for
// many frames: deriving them costs more than the formatting itself.
class GeneralDateFormat {
public:
    explicit GeneralDateFormat(const QLocale& locale = QLocale());
    QString Text(const std::optional<QDateTime>& dateTime) const;

private:
    QLocale locale_;
    QString dateFormat_;
    QString dateTimeFormat_;
};

}  // namespace skarvel
