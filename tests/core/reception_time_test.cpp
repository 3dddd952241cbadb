/*
 * Checks the reception stamps "YYYY-MM-DD hh:mm:ss" with optional three-digit milliseconds. They
 * are read as UTC milliseconds and written back as ISO text and as time of day, with Qt's date
 * arithmetic as the reference. Malformed or impossible stamps give UnknownTime, and unknown or
 * out-of-range times give empty text. UtcStampNow takes one reading from a Clock and gives both
 * its text and its number.
 */
#include "core/reception_time.h"
#include "core/clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// Held against Qt's own calendar, across leap days, centuries and the edges of the range.
TEST(ReceptionTime, StampTextsReadAsUtcAndWriteBackInIsoForm)
{
    struct Case {
        const char* stamp;
        const char* iso;
    };
    // The cases run from year 1 to year 9999, one millisecond before the epoch, and 29 February in
    // a leap century and a leap year.
    const Case cases[] = {
        {"2022-08-30 12:00:10.137", "2022-08-30T12:00:10.137Z"},
        {"2022-08-30 12:00:10", "2022-08-30T12:00:10.000Z"},
        {"1970-01-01 00:00:00.000", "1970-01-01T00:00:00.000Z"},
        {"1969-12-31 23:59:59.999", "1969-12-31T23:59:59.999Z"},
        {"2000-02-29 23:59:59.999", "2000-02-29T23:59:59.999Z"},
        {"2024-02-29 00:00:00", "2024-02-29T00:00:00.000Z"},
        {"2100-03-01 00:00:00", "2100-03-01T00:00:00.000Z"},
        {"0001-01-01 00:00:00", "0001-01-01T00:00:00.000Z"},
        {"9999-12-31 23:59:59.999", "9999-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases) {
        const UtcMilliseconds time = UtcMillisecondsFromStamp(c.stamp);
        const QDateTime qt = QDateTime::fromString(QString::fromLatin1(c.iso), Qt::ISODateWithMs);
        EXPECT_EQ(time, qt.toMSecsSinceEpoch()) << c.stamp;
        EXPECT_EQ(IsoUtcText(time), QString::fromLatin1(c.iso)) << c.stamp;
        // Characters 11 to 18 of the stamp are its hh:mm:ss part.
        EXPECT_EQ(UtcTimeOfDayText(time), QString::fromLatin1(c.stamp).sliced(11, 8)) << c.stamp;
    }
}

TEST(ReceptionTime, OtherTextsAndImpossibleDatesAreUnknown)
{
    // Milliseconds must have exactly three digits when present. Dates that cannot exist, such as
    // 29 February 2100 or 31 April, are refused. Hour 24 and minute or second 60 are refused too.
    for (const char* text : {"", "2022-08-30", "2022-08-30 12:00:10.13", "2022-08-30 12:00:10.1370",
                             "2022-08-30T12:00:10", "2022/08/30 12:00:10", "30.08.2022 12:00:10", "2022-02-29 00:00:00",
                             "2100-02-29 00:00:00", "2022-13-01 00:00:00", "2022-00-10 00:00:00", "2022-04-31 00:00:00",
                             "2022-08-30 24:00:00", "2022-08-30 12:60:00", "2022-08-30 12:00:60", "2022-08-30 12:00:1x",
                             "+022-08-30 12:00:10", "2022-08-30 12:00:10 UTC"})
        EXPECT_EQ(UtcMillisecondsFromStamp(text), UnknownTime) << text;
    EXPECT_EQ(IsoUtcText(UnknownTime), QString());
    // One millisecond past LatestTime is out of range and gives empty text.
    EXPECT_EQ(IsoUtcText(LatestTime + 1), QString());
    EXPECT_EQ(UtcTimeOfDayText(UnknownTime), QString());
}

TEST(ReceptionTime, TheLiveStampsTextAndNumberComeFromOneReading)
{
    class Fixed : public Clock {
    public:
        QDateTime LocalNow() const override
        {
            // The local time is 00:30:05.500 on 1 September at UTC+2, so in UTC it is 22:30:05.500
            // on 31 August.
            return QDateTime(QDate(2022, 9, 1), QTime(0, 30, 5, 500), QTimeZone(7200));
        }
    } clock;
    const UtcStamp stamp = UtcStampNow(clock);
    EXPECT_EQ(stamp.text, QStringLiteral("2022-08-31 22:30:05.500"));
    // The number must be the one that reading the stamp's own text gives, so the text and the
    // number describe the same instant.
    EXPECT_EQ(stamp.time, UtcMillisecondsFromStamp(stamp.text.toLatin1()));
}

}  // namespace
}  // namespace skarvel
