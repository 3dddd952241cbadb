/*
 * Checks the time helpers: the UTC stamp text read from a Clock, Unix seconds to a UTC date, the
 * three-digit milliseconds text, and a locale's general date text. FixedClock always returns the
 * same local reading with a chosen offset, so each case sets both the wall time and the zone. The
 * date helpers take std::optional, and an empty date gives empty text.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace skarvel {
namespace {

// Stands at one local instant with a fixed offset from UTC.
class FixedClock : public Clock {
public:
    // The ISO text carries no zone. setOffsetFromUtc takes seconds, so an offset of 120 minutes
    // becomes 7200 while the wall-clock reading stays the same.
    FixedClock(const QString& local, int offsetMinutes) : now_(QDateTime::fromString(local, Qt::ISODateWithMs))
    {
        now_.setOffsetFromUtc(offsetMinutes * 60);
    }
    QDateTime LocalNow() const override { return now_; }

private:
    QDateTime now_;
};

TEST(UtcClock, StampTextIsTheUtcTimeOfTheLocalReading)
{
    struct Case {
        const char* local;
        int offset;
        const char* stamp;
    };
    // The stamp is the local time minus the offset. 16:10 at +120 minutes is 14:10 UTC, and 09:10
    // at -300 minutes is also 14:10. Milliseconds pass through unchanged, and every case also
    // checks the 23-character length.
    const Case cases[] = {
        {"2022-08-30T16:10:20.125", 120, "2022-08-30 14:10:20.125"},
        {"2022-01-15T11:00:00.000", 60, "2022-01-15 10:00:00.000"},
        {"2022-08-30T09:10:20.999", -300, "2022-08-30 14:10:20.999"},
        // Shortly after local midnight east of Greenwich UTC is still on the previous day.
        {"2022-09-01T00:30:05.500", 120, "2022-08-31 22:30:05.500"},
        {"2022-08-30T05:40:20.007", 330, "2022-08-30 00:10:20.007"},
    };
    for (const Case& c : cases) {
        const FixedClock clock(QString::fromLatin1(c.local), c.offset);
        const QString stamp = UtcStampText(clock);
        EXPECT_EQ(stamp, QString::fromLatin1(c.stamp));
        EXPECT_EQ(stamp.size(), 23);
    }
}

// Fractions go toward negative infinity. .9 past the top of the range still gives its last second,
// and -1.5 gives one second before the epoch. Values outside the signed 32-bit range, NaN and
// infinity give no date.
TEST(DateFromUnixSeconds, WholeSecondsInTheSigned32BitRange)
{
    struct Case {
        double seconds;
        const char* utc;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {1661868620.7, "2022-08-30T14:10:20Z"},
        {2147483647, "2038-01-19T03:14:07Z"},
        {2147483647.9, "2038-01-19T03:14:07Z"},
        {-2147483648.0, "1901-12-13T20:45:52Z"},
        {-1.5, "1969-12-31T23:59:59Z"},
        {2147483648.0, nullptr},
        {-2147483649.0, nullptr},
        {NAN, nullptr},
        {INFINITY, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> date = DateFromUnixSeconds(c.seconds);
        if (!c.utc) {
            EXPECT_FALSE(date.has_value()) << c.seconds;
            continue;
        }
        ASSERT_TRUE(date.has_value()) << c.seconds;
        EXPECT_EQ(date->timeSpec(), Qt::UTC);
        EXPECT_EQ(date->toString(Qt::ISODate), QString::fromLatin1(c.utc)) << c.seconds;
    }
}

// Thousandths are cut off, not rounded, so 0.9999 gives 999. The double's own error shows too:
// .123 of a large seconds value comes out as 122.
TEST(MillisecondsText, TruncatedThousandths)
{
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {1661868620.5, "500"}, {1661868620, "000"}, {1661868620.123, "122"}, {0.001, "001"},
        {0.0999, "099"},       {0.9999, "999"},     {12.05, "050"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MillisecondsText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

// A time of exactly midnight drops the time part, while one second past midnight keeps it. The
// year always has four digits, and no zone name is written.
TEST(GeneralDateText, LocaleDateWithFourDigitYearAndTimeWithoutZone)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const auto at = [](const char* iso) { return std::optional(QDateTime::fromString(iso, Qt::ISODate)); };
    struct Case {
        std::optional<QDateTime> dateTime;
        QLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {at("2022-08-30T14:10:20Z"), german, "30.08.2022 14:10:20"},
        {at("2022-08-30T00:00:00Z"), german, "30.08.2022"},
        {at("2022-08-30T00:00:01Z"), german, "30.08.2022 00:00:01"},
        {at("2022-08-30T14:10:20Z"), english, "8/30/2022 2:10:20 PM"},
        {at("2022-08-30T00:00:00Z"), english, "8/30/2022"},
        // The zone stands in front in this locale.
        {at("2022-08-30T14:10:20Z"), chinese, "2022/8/30 14:10:20"},
        {DateFromUnixSeconds(1661868620.7), german, "30.08.2022 14:10:20"},
        {std::nullopt, german, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeneralDateText(c.dateTime, c.locale), QString::fromUtf8(c.text)) << c.text;

    // A reader's formatter, made once, serves one date after another alike.
    const GeneralDateFormat germanFormat(german);
    // The formatter built once must give the same text as the one-off call for every German case,
    // including the empty date.
    for (const Case& c : cases) {
        if (c.locale == german) {
            EXPECT_EQ(germanFormat.Text(c.dateTime), QString::fromUtf8(c.text)) << c.text;
        }
    }
}

}  // namespace
}  // namespace skarvel
