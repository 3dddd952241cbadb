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
    // The reception time's own text opens with a digit and holds no ";", quote or control character.
    if (const std::string_view own = record.OwnFormStamp(); !own.empty()) {
        out += own;
        return;
    }
    const size_t start = out.size();
    AppendWindows1252(out, record.Stamp());
    for (size_t i = start; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x20 || byte == 0x7F || byte == ';' || byte == '"')
            out[i] = ' ';
    }
    // Spreadsheets drop the spaces in front of a field, so the guard looks at what follows them.
    const size_t shown = out.find_first_not_of(' ', start);
    if (shown != std::string::npos && std::string_view("=+-@").find(out[shown]) != std::string_view::npos)
        out.insert(start, 1, '\'');
}

void AppendIsoUtcText(std::string& out, UtcMilliseconds time)
{
    IsoUtcChars iso;
    out += WriteIsoUtcText(time, iso);
}

}  // namespace skarvel
