#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace skarvel {

// The fields of the CSV files for spreadsheets and scripts (RFC 4180, UTF-8).
inline constexpr std::string_view CsvLineEnd = "\r\n";

// A field holding a comma, a quote or a line break is quoted, its quotes doubled.
void AppendCsvField(std::string& out, const QString& text);

// The shortest text that reads back to the same double, in the C locale's form whatever the
// user's; nothing for NaN and infinities.
void AppendCsvNumber(std::string& out, double value);

}  // namespace skarvel
