#pragma once

#include <QLocale>

#include <string>
#include <string_view>

namespace skarvel {

// Every line of an export file ends with CR LF, the last one included.
inline constexpr std::string_view LineEnd = "\r\n";

// The locale's decimal separator as one byte of the export files' code page.
char ExportDecimalSeparator(const QLocale& locale);

}  // namespace skarvel
