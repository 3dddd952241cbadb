#include "ui/time_ticker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skarvel {

namespace {

constexpr double Second = 1;
constexpr double Minute = 60 * Second;
constexpr double Day = 24 * 60 * Minute;

struct StepFormat {
    double unit;
    const char16_t* format;
};

// The first unit the step is a whole number of gives the label; a step of none of them
// (fractions of a second) shows the milliseconds.
constexpr std::array<StepFormat, 3> StepFormats = {{
    {Day, u"yyyy-MM-dd"},
    {Minute, u"HH:mm"},
    {Second, u"HH:mm:ss"},
}};
constexpr const char16_t* FinestFormat = u"HH:mm:ss.zzz";
// Over a range of days a time of day alone is ambiguous; a line break keeps the labels narrow.
constexpr const char16_t* DateLine = u"yyyy-MM-dd\n";

bool IsWholeNumberOf(double step, double unit)
{
    const double units = step / unit;
    return units >= 1 && std::abs(units - std::round(units)) < 1e-6;
}

QString FormatFor(double step, double rangeSeconds)
{
    const auto row = std::find_if(StepFormats.begin(), StepFormats.end(), [step](const StepFormat& candidate) {
        return IsWholeNumberOf(step, candidate.unit);
    });
    const QString format = QString::fromUtf16(row != StepFormats.end() ? row->format : FinestFormat);
    // Labels of whole days are dates already.
    const bool dateAbove = rangeSeconds > Day && (row == StepFormats.end() || row->unit != Day);
    return dateAbove ? QString::fromUtf16(DateLine) + format : format;
}

}  // namespace

TimeTicker::TimeTicker()
{
    setDateTimeSpec(Qt::UTC);
    setTickCount(6);
}

double TimeTicker::getTickStep(const QCPRange& range)
{
    const double step = QCPAxisTickerDateTime::getTickStep(range);
    setDateTimeFormat(FormatFor(step, range.size()));
    return step;
}

}  // namespace skarvel
