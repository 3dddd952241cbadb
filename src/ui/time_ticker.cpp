#include "ui/time_ticker.h"

#include <array>

namespace skarvel {

namespace {

constexpr double Minute = 60;
constexpr double Day = 24 * 60 * Minute;

struct RangeFormat {
    double upToSeconds;
    const char16_t* format;
};

// A line break keeps the date and the time of day apart, so labels stay narrow.
constexpr std::array<RangeFormat, 5> RangeFormats = {{
    {2, u"HH:mm:ss.zzz"},
    {10 * Minute, u"HH:mm:ss"},
    {Day, u"HH:mm"},
    {10 * Day, u"yyyy-MM-dd\nHH:mm"},
    {1e300, u"yyyy-MM-dd"},
}};

// The format of the labels for a range of seconds.
QString FormatForRange(double seconds)
{
    for (const RangeFormat& row : RangeFormats) {
        if (seconds <= row.upToSeconds)
            return QString::fromUtf16(row.format);
    }
    return QString::fromUtf16(RangeFormats.back().format);
}

}  // namespace

TimeTicker::TimeTicker()
{
    setDateTimeSpec(Qt::UTC);
    setTickCount(6);
}

double TimeTicker::getTickStep(const QCPRange& range)
{
    setDateTimeFormat(FormatForRange(range.size()));
    return QCPAxisTickerDateTime::getTickStep(range);
}

}  // namespace skarvel
