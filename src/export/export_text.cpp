#include "export/export_text.h"

#include "export/windows1252.h"

namespace skarvel {

char ExportDecimalSeparator(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? '.' : Windows1252Byte(point.front().unicode());
}

}  // namespace skarvel
