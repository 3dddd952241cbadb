#include "export/export_text.h"

#include "core/number_text.h"
#include "export/windows1252.h"

namespace skarvel {

char ExportDecimalSeparator(const QLocale& locale)
{
    return Windows1252Byte(DecimalSeparator(locale).unicode());
}

void AppendStampField(std::string& out, const TelemetryRecord& record)
{
    // The reception time's own text opens with a digit and holds no ";" or control character.
    if (const std::string_view own = record.OwnFormStamp(); !own.empty()) {
        out += own;
        return;
    }
    const QStringView stamp = record.Stamp();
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

void AppendIsoUtcText(std::string& out, UtcMilliseconds time)
{
    IsoUtcChars iso;
    out += WriteIsoUtcText(time, iso);
}

}  // namespace skarvel
