#include "export/export_text.h"

#include "core/number_text.h"
#include "export/windows1252.h"

namespace skarvel {

char ExportDecimalSeparator(const QLocale& locale)
{
    return Windows1252Byte(DecimalSeparator(locale).unicode());
}

void AppendStampField(std::string& out, QStringView stamp)
{
    if (!stamp.isEmpty() && QStringView(u"=+-@").contains(stamp.front()))
        out += '\'';
    const size_t start = out.size();
    AppendWindows1252(out, stamp);
    for (size_t i = start; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x20 || byte == 0x7F || byte == ';')
            out[i] = ' ';
    }
}

}  // namespace skarvel
