#include "export/windows1252.h"

#include <array>

namespace skarvel {

namespace {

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
    return '?';
}

void AppendWindows1252(std::string& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back('?');  // no character beyond the basic plane is in the code page
            ++i;
        } else {
            out.push_back(QChar::isSurrogate(unit) ? '?' : Windows1252Byte(unit));
        }
    }
}

std::string Windows1252Text(QStringView text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    AppendWindows1252(out, text);
    return out;
}

}  // namespace skarvel
