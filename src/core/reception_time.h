#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace skarvel {

// A reception time as UTC milliseconds since 1970, kept beside its text so charts and tables
// can place and write it in one form whatever form the text has.
using UtcMilliseconds = std::int64_t;
inline constexpr UtcMilliseconds UnknownTime = std::numeric_limits<std::int64_t>::min();

// The last millisecond of year 9999: later times have no four-digit year to be written with.
inline constexpr UtcMilliseconds LatestTime = 253402300799999;

// "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm:ss.zzz" read as UTC; UnknownTime for any other
// text or an impossible date.
UtcMilliseconds UtcMillisecondsFromStamp(QByteArrayView text);

// "2022-08-30 12:00:10.137 UTC", the form of the live capture's time stamps; false, out left
// as it was, when the time is unknown or has no four-digit year.
inline constexpr int UtcStampLength = 27;
using UtcStampChars = std::array<char, UtcStampLength>;
bool WriteUtcStampText(UtcMilliseconds time, UtcStampChars& out);
// The same as a text; empty when unknown.
QString UtcStampText(UtcMilliseconds time);

// ISO 8601 in UTC with milliseconds and "Z", "2022-08-30T12:00:10.137Z"; empty when unknown.
QString IsoUtcText(UtcMilliseconds time);
// The same written at out, for the exports' hot loops; a view of out, or empty.
using IsoUtcChars = std::array<char, 24>;
std::string_view WriteIsoUtcText(UtcMilliseconds time, IsoUtcChars& out);
// "12:00:10", the UTC time of day; empty when unknown.
QString UtcTimeOfDayText(UtcMilliseconds time);

}  // namespace skarvel
