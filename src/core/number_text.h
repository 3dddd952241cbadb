#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace skarvel {

// The locale's decimal separator ("." when it names none).
QChar DecimalSeparator(const QLocale& locale);

// At most 15 significant digits, no trailing zeros, exponent form (1E-05, 1E+15) below
// 1E-04 or from 1E+15, the given decimal separator; -0 is written 0.
QString GeneralNumberText(double value, QChar decimalSeparator);
// Room that WriteGeneralNumberText may fill; the longest text ("-1.23456789012346E-100") is 22.
inline constexpr int MaxGeneralNumberLength = 32;
// The same as 8-bit text written at out, for the export files' hot loops, which build each line
// in place; returns the end of the text.
char* WriteGeneralNumberText(char* out, double value, char decimalSeparator);

// The shortest text that reads back as the same double, as std::to_chars writes it (the
// scripts' exports); whole numbers, most values, are written without its general search.
// Returns the end of the text; at most MaxGeneralNumberLength characters.
char* WriteShortestNumberText(char* out, double value);

// Format "0.##": two fraction digits at most, the separator always written (21 gives "21.").
QString TwoDecimalsText(double value, QChar decimalSeparator);

}  // namespace skarvel
