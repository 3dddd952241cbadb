#include "core/hex_text.h"

#include <QByteArray>

namespace skarvel {

namespace {

bool HasPrefix(QByteArrayView text, char first, char second)
{
    return text.size() >= 2 && text[0] == first && (text[1] == second || text[1] == second + ('a' - 'A'));
}

}  // namespace

void AppendHexByteText(QByteArray& out, std::uint8_t byte)
{
    const auto digits = HexByteText(byte);
    out.append(digits.data(), 2);
}

std::uint32_t HexTextValue(QByteArrayView text)
{
    if (HasPrefix(text, '0', 'X') || HasPrefix(text, '&', 'H'))
        text = text.sliced(2);
    // Longer runs than eight digits keep the value of their last eight, as unsigned arithmetic does.
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValues[static_cast<std::uint8_t>(c)];
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace skarvel
