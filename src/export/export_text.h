#pragma once

#include "core/record_tables.h"

#include <QLocale>

#include <string>
#include <string_view>

namespace skarvel {

// Every line of an export file ends with CR LF, the last one included.
inline constexpr std::string_view LineEnd = "\r\n";

// The locale's decimal separator as one byte of the export files' code page.
char ExportDecimalSeparator(const QLocale& locale);

// A time stamp as a field of the semicolon-separated exports. It comes from outside (a
// capture's time-stamp frame, a SatNOGS line), so it must not change the file's shape: a ";",
// a '"' (which would open a quoted field) or a control character becomes a space, and a field
// whose first character other than a space is "=", "+", "-" or "@" gets a "'" in front, so a
// spreadsheet reads text rather than a formula.
void AppendStampField(std::string& out, const TelemetryRecord& record);
// An ISO 8601 UTC time with milliseconds and "Z"; nothing when the time is unknown.
void AppendIsoUtcText(std::string& out, UtcMilliseconds time);

}  // namespace skarvel
