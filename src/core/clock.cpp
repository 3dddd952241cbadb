#include "core/clock.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skarvel {

namespace {

// The local reading in whole seconds, less its offset in whole minutes: the UTC date-time of
// the same instant.
QDateTime UtcOf(const QDateTime& local)
{
    const QTime time = local.time();
    const QDateTime wholeSeconds(local.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
    return wholeSeconds.addSecs(-60LL * (local.offsetFromUtc() / 60));
}

// Pattern letters outside quoted literals, so "yy" in 'yy' stays text.
template <typename Visit>
void ForEachPatternRun(const QString& pattern, Visit visit)
{
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype end = i + 1;
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c.isLetter()) {
            while (end < pattern.size() && pattern[end] == c)
                ++end;
        }
        visit(i, end, quoted || !c.isLetter() ? QChar() : c);
        i = end;
    }
}

QString WithFourDigitYear(const QString& dateFormat)
{
    QString result;
    ForEachPatternRun(dateFormat, [&](qsizetype from, qsizetype to, QChar letter) {
        if (letter == u'y')
            result += QStringLiteral("yyyy");
        else
            result += QStringView(dateFormat).sliced(from, to - from);
    });
    return result;
}

// The zone name would make the text depend on the machine, so it goes with the blanks before it.
QString WithoutZone(const QString& timeFormat)
{
    QString result;
    ForEachPatternRun(timeFormat, [&](qsizetype from, qsizetype to, QChar letter) {
        if (letter == u't') {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            return;
        }
        result += QStringView(timeFormat).sliced(from, to - from);
    });
    return result.trimmed();
}

}  // namespace

QDateTime SystemClock::LocalNow() const
{
    return QDateTime::currentDateTime();
}

UtcStamp UtcStampNow(const Clock& clock)
{
    // One reading for the date-time and its milliseconds, so the two never straddle a second.
    const QDateTime local = clock.LocalNow();
    const QDateTime utc = UtcOf(local);
    const int milliseconds = local.time().msec();
    return {QLocale::c().toString(utc, QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'.'
                + QStringLiteral("%1").arg(milliseconds, 3, 10, QChar(u'0')),
            utc.toMSecsSinceEpoch() + milliseconds};
}

QString UtcStampText(const Clock& clock)
{
    return UtcStampNow(clock).text;
}

std::optional<QDateTime> DateFromUnixSeconds(double seconds)
{
    const double whole = std::trunc(seconds);
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(whole), Qt::UTC);
}

QString MillisecondsText(double seconds)
{
    const double fraction = seconds - std::floor(seconds);
    const double thousandths = std::floor(fraction * 1000);
    const int value = std::isfinite(thousandths) ? static_cast<int>(std::clamp(thousandths, 0.0, 999.0)) : 0;
    // Written digit by digit: a reader makes one for every 8-byte time stamp.
    const std::array<char, 3> digits = {static_cast<char>('0' + value / 100), static_cast<char>('0' + value / 10 % 10),
                                        static_cast<char>('0' + value % 10)};
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

QString GeneralDateText(const std::optional<QDateTime>& dateTime, const QLocale& locale)
{
    return GeneralDateFormat(locale).Text(dateTime);
}

GeneralDateFormat::GeneralDateFormat(const QLocale& locale)
    : locale_(locale),
      dateFormat_(WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat))),
      dateTimeFormat_(dateFormat_ + u' ' + WithoutZone(locale.timeFormat(QLocale::LongFormat)))
{
}

QString GeneralDateFormat::Text(const std::optional<QDateTime>& dateTime) const
{
    if (!dateTime || !dateTime->isValid())
        return {};
    const QTime time = dateTime->time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return locale_.toString(*dateTime, dateFormat_);
    return locale_.toString(*dateTime, dateTimeFormat_);
}

}  // namespace skarvel
