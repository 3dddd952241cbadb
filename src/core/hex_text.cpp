#include "core/hex_text.h"

#include <QByteArray>

namespace skarvel {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool HasPrefix(QByteArrayView text, char first, char second)
{
    return text.size() >= 2 && text[0] == first && (text[1] == second || text[1] == second + ('a' - 'A'));
}

}  // namespace

std::array<char, 2> HexByteText(std::uint8_t byte)
{
    return {HexDigits[byte >> 4], HexDigits[byte & 0x0F]};
}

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
        const int digit = HexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace skarvel
