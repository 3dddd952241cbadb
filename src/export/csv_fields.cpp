/*
 * Appends CSV fields as UTF-8 to a string: text is quoted only when it holds a comma, quote, CR or
 * LF, and numbers are written through WriteShortestNumberText into a stack buffer.
 */
#include "export/csv_fields.h"

#include "core/number_text.h"

#include <QByteArray>

#include <array>
#include <cmath>

namespace skarvel {

void AppendCsvField(std::string& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n')) {
        out.append(bytes.constData(), static_cast<size_t>(bytes.size()));
        return;
    }
    out += '"';
    for (char c : bytes) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvNumber(std::string& out, double value)
{
    // A NaN or infinity leaves the field empty.
    if (!std::isfinite(value))
        return;
    std::array<char, MaxGeneralNumberLength> buffer;
    out.append(buffer.data(), WriteShortestNumberText(buffer.data(), value));
}

}  // namespace skarvel
