/*
 * Converts between UTC milliseconds since 1970 and their text. Reading checks a fixed-position
 * stamp field by field, turns the date into a day count and adds the time of day. Writing splits
 * the milliseconds into days and time of day, turns the days back into a date through a per-thread
 * cache and prints fixed-width digits. The ISO, QString and time-of-day forms are all cut from the
 * stamp form, so each refuses what it refuses: UnknownTime, negative years and times after
 * LatestTime.
 */
#include "core/reception_time.h"

#include <algorithm>
#include <array>
#include <limits>

namespace skarvel {

namespace {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March so the leap day ends a year: January and February belong to the
    // year before, and the month formula needs no leap case.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Worked: 2000-03-01 keeps year 2000, era 5, yearOfEra 0, dayOfYear 0, dayOfEra 0, so 5 *
    // 146097 - 719468 = 11017, as asserted below.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of DaysFromCivil: it finds the era, the year within it, the March-based day of year
// and month, then moves January and February into the next civil year.
constexpr CivilDate CivilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 3, 1) == 11017);
static_assert(CivilFromDays(11017).year == 2000 && CivilFromDays(11017).month == 3);

constexpr unsigned DaysInMonth(std::int64_t year, unsigned month)
{
    constexpr std::array<unsigned, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // For example, February has 29 days in 2024 and 2000 but 28 in 1900.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

// The number of count digits at text[from]; -1 when one of them is no digit.
int Digits(QByteArrayView text, qsizetype from, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[from + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

void PutDigits(char* out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

UtcMilliseconds UtcMillisecondsFromStamp(QByteArrayView text)
{
    // Only the two fixed lengths pass, so every index read below is in range.
    if (text.size() != 19 && text.size() != 23)
        return UnknownTime;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return UnknownTime;
    if (text.size() == 23 && text[19] != '.')
        return UnknownTime;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    const int millisecond = text.size() == 23 ? Digits(text, 20, 3) : 0;
    // A field with a non-digit reads -1, which these bounds refuse along with out-of-range values;
    // the day's upper bound depends on month and year, so it is checked next.
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59 || millisecond < 0)
        return UnknownTime;
    if (static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month)))
        return UnknownTime;
    // The time of day is at most 86399 seconds and fits an int; the int64 factor keeps the
    // millisecond product and the day sum in 64 bits.
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * MillisecondsPerDay
        + ((hour * 60 + minute) * 60 + second) * std::int64_t{1000} + millisecond;
}

bool WriteUtcStampText(UtcMilliseconds time, UtcStampChars& out)
{
    if (time == UnknownTime || time > LatestTime)
        return false;
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 gives
    // days 0 and withinDay -1, corrected to day -1 and 86399999, which is 1969-12-31 23:59:59.999.
    std::int64_t days = time / MillisecondsPerDay;
    std::int64_t withinDay = time % MillisecondsPerDay;
    if (withinDay < 0) {
        withinDay += MillisecondsPerDay;
        --days;
    }
    // Records come in time order, so nearly all share the day of the one before: the text of
    // the last day met is kept, one per thread, as the exports write on threads of their own.
    thread_local std::int64_t lastDays = std::numeric_limits<std::int64_t>::min();
    thread_local std::array<char, 10> lastDate{};
    if (days != lastDays) {
        const CivilDate date = CivilFromDays(days);
        // Negative years have no four-digit form; the cache stays as it was.
        if (date.year < 0)
            return false;
        std::array<char, 10> dateText = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0'};
        PutDigits(&dateText[0], static_cast<int>(date.year), 4);
        PutDigits(&dateText[5], static_cast<int>(date.month), 2);
        PutDigits(&dateText[8], static_cast<int>(date.day), 2);
        lastDays = days;
        lastDate = dateText;
    }
    UtcStampChars text = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', ' ', '0', '0', ':',
                          '0', '0', ':', '0', '0', '.', '0', '0', '0', ' ', 'U', 'T', 'C'};
    // Whichever branch ran above, the cache now holds this day's date.
    std::copy(lastDate.begin(), lastDate.end(), text.begin());
    const auto ms = static_cast<int>(withinDay);
    PutDigits(&text[11], ms / 3'600'000, 2);
    PutDigits(&text[14], ms / 60'000 % 60, 2);
    PutDigits(&text[17], ms / 1000 % 60, 2);
    PutDigits(&text[20], ms % 1000, 3);
    out = text;
    return true;
}

std::string_view WriteIsoUtcText(UtcMilliseconds time, IsoUtcChars& out)
{
    UtcStampChars stamp;
    if (!WriteUtcStampText(time, stamp))
        return {};
    // The first 23 characters, up to the milliseconds; the space at index 10 becomes 'T' and the
    // last slot, where " UTC" began, 'Z'.
    std::copy_n(stamp.begin(), out.size() - 1, out.begin());
    out[10] = 'T';
    out.back() = 'Z';
    return {out.data(), out.size()};
}

QString UtcStampText(UtcMilliseconds time)
{
    UtcStampChars stamp;
    return WriteUtcStampText(time, stamp) ? QString::fromLatin1(stamp.data(), UtcStampLength) : QString();
}

QString IsoUtcText(UtcMilliseconds time)
{
    IsoUtcChars iso;
    const std::string_view text = WriteIsoUtcText(time, iso);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString UtcTimeOfDayText(UtcMilliseconds time)
{
    const QString iso = IsoUtcText(time);
    // Index 11, length 8 is HH:mm:ss of the ISO form.
    return iso.isEmpty() ? iso : iso.sliced(11, 8);
}

}  // namespace skarvel
