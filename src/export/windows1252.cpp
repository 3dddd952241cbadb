#include "export/windows1252.h"

#include <array>

namespace skarvel {

namespace {

constexpr char32_t ArabicDecimalSeparator = 0x066B;

// The characters of bytes 0x80..0x9F; 0 where the code page defines none.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

}  // namespace

char Windows1252Byte(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    for (size_t i = 0; i < HighControlRange.size(); ++i) {
        if (HighControlRange[i] != 0 && HighControlRange[i] == character)
            return static_cast<char>(0x80 + i);
    }
    // Numbers in a locale with digits or a decimal separator of their own (Arabic, Persian,
    // Devanagari, ...) take the C locale's forms.
    if (character <= 0xFFFF) {
        const QChar unit(static_cast<char16_t>(character));
        if (unit.category() == QChar::Number_DecimalDigit)
            return static_cast<char>('0' + unit.digitValue());
    }
    if (character == ArabicDecimalSeparator)
        return '.';
    return '?';
}

void AppendWindows1252(std::string& out, QStringView text)
{
    // Every UTF-16 unit gives at most one byte: room for all of them first, then written in
    // place, since every line of every export starts with a time stamp.
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(text.size()));
    char* bytes = out.data() + start;
    qsizetype i = 0;
    // Time stamps and numbers are ASCII: a plain copy until the first other character.
    for (; i < text.size() && text[i].unicode() < 0x80; ++i)
        *bytes++ = static_cast<char>(text[i].unicode());
    for (; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            *bytes++ = static_cast<char>(unit);
        } else if (QChar::category(unit) == QChar::Other_Format) {
            // Direction marks and the like show nothing; the code page has no place for them.
            continue;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            *bytes++ = '?';  // no character beyond the basic plane is in the code page
            ++i;
        } else {
            *bytes++ = QChar::isSurrogate(unit) ? '?' : Windows1252Byte(unit);
        }
    }
    out.resize(static_cast<size_t>(bytes - out.data()));
}

}  // namespace skarvel
