#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace skarvel {

// Two upper-case hex digits: 10 gives "0A".
std::array<char, 2> HexByteText(std::uint8_t byte);
void AppendHexByteText(QByteArray& out, std::uint8_t byte);

// The whole number written in hex at the start of text ("0X"/"&H" prefixes allowed); 0 if none.
std::uint32_t HexTextValue(QByteArrayView text);

}  // namespace skarvel
