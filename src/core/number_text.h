#pragma once

#include <QChar>
#include <QString>

#include <string>

namespace skarvel {

// At most 15 significant digits, no trailing zeros, exponent form (1E-05, 1E+15) below
// 1E-04 or from 1E+15, the given decimal separator; -0 is written 0.
QString GeneralNumberText(double value, QChar decimalSeparator);
// The same, appended as 8-bit text, for the export files' hot loops.
void AppendGeneralNumberText(std::string& out, double value, char decimalSeparator);

// Format "0.##": two fraction digits at most, the separator always written (21 gives "21.").
QString TwoDecimalsText(double value, QChar decimalSeparator);

}  // namespace skarvel
