#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace skarvel {

// The two upper-case hex digits of every byte, as HexByteText writes them; a table, since
// FrameHex and logs take them for every byte of every frame.
inline constexpr std::array<std::array<char, 2>, 256> HexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int b = 0; b < 256; ++b)
        pairs[static_cast<size_t>(b)] = {digits[b >> 4], digits[b & 0x0F]};
    return pairs;
}();

// The value of each hex digit in either case, -1 for any other character.
inline constexpr std::array<std::int8_t, 256> HexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int d = 0; d < 10; ++d)
        values[static_cast<size_t>('0' + d)] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        values[static_cast<size_t>('A' + d)] = static_cast<std::int8_t>(10 + d);
        values[static_cast<size_t>('a' + d)] = static_cast<std::int8_t>(10 + d);
    }
    return values;
}();

// Two upper-case hex digits: 10 gives "0A".
inline std::array<char, 2> HexByteText(std::uint8_t byte)
{
    return HexPairs[byte];
}
void AppendHexByteText(QByteArray& out, std::uint8_t byte);

// The whole number written in hex at the start of text ("0X"/"&H" prefixes allowed); 0 if none.
std::uint32_t HexTextValue(QByteArrayView text);

}  // namespace skarvel
