#include "core/base64.h"

#include <array>
#include <cassert>

namespace skarvel {

namespace {

constexpr std::uint8_t NotInAlphabet = 255;

// Every byte value has an entry, so no character needs a range test.
constexpr std::array<std::uint8_t, 256> DecodeTable = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(NotInAlphabet);
    constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(Alphabet[value])] = value;
    return table;
}();

// The alphabet value of a character, or NotInAlphabet (codes of 128 and more included).
std::uint8_t AlphabetValue(char c)
{
    return DecodeTable[static_cast<unsigned char>(c)];
}

// Alphabet values are below 64, NotInAlphabet has the top bit.
bool AnyNotInAlphabet(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return ((a | b | c | d) & 0x80) != 0;
}

}  // namespace

QString Base64Result::Message() const
{
    switch (failure) {
    case Base64Failure::BadLength:
        return QStringLiteral("Length of Base64 encoded input string is not a multiple of 4.");
    case Base64Failure::IllegalCharacter:
        return QStringLiteral("Illegal character in Base64 encoded data.");
    case Base64Failure::None:
    case Base64Failure::Empty:
        break;
    }
    return {};
}

QByteArray TextToBytes(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        bytes[i] = static_cast<char>(code <= 255 ? code : u'?');
    }
    return bytes;
}

Base64Failure Base64DecodeInto(QByteArrayView text, std::span<std::uint8_t> out, qsizetype& size)
{
    size = 0;
    const qsizetype k = text.size();
    if (k % 4 != 0)
        return Base64Failure::BadLength;
    qsizetype m = k;
    while (m > 0 && text[m - 1] == '=')
        --m;
    const qsizetype length = 3 * m / 4;
    if (length == 0)
        return Base64Failure::Empty;
    assert(static_cast<qsizetype>(out.size()) >= length);

    // Whole groups before the pads give three bytes each.
    const qsizetype whole = m - m % 4;
    qsizetype written = 0;
    for (qsizetype i = 0; i < whole; i += 4) {
        const std::uint8_t a = AlphabetValue(text[i]);
        const std::uint8_t b = AlphabetValue(text[i + 1]);
        const std::uint8_t c = AlphabetValue(text[i + 2]);
        const std::uint8_t d = AlphabetValue(text[i + 3]);
        if (AnyNotInAlphabet(a, b, c, d))
            return Base64Failure::IllegalCharacter;
        out[written] = static_cast<std::uint8_t>(a * 4 + b / 16);
        out[written + 1] = static_cast<std::uint8_t>((b & 15) * 16 + c / 4);
        out[written + 2] = static_cast<std::uint8_t>(((c * 64) & 255) + d);
        written += 3;
    }
    if (whole < m) {
        // The group with the pads is padded with "A"; its second character always comes from
        // the text, so a lone character before the pads meets the first "=" and fails.
        const std::uint8_t a = AlphabetValue(text[whole]);
        const std::uint8_t b = AlphabetValue(text[whole + 1]);
        const std::uint8_t c = whole + 2 < m ? AlphabetValue(text[whole + 2]) : 0;
        if (AnyNotInAlphabet(a, b, c, 0))
            return Base64Failure::IllegalCharacter;
        out[written++] = static_cast<std::uint8_t>(a * 4 + b / 16);
        if (written < length)
            out[written++] = static_cast<std::uint8_t>((b & 15) * 16 + c / 4);
    }
    size = written;
    return Base64Failure::None;
}

Base64Result Base64Decode(QByteArrayView text)
{
    Base64Result result;
    QByteArray bytes(text.size() / 4 * 3, Qt::Uninitialized);
    qsizetype size = 0;
    const auto out = std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
    result.failure = Base64DecodeInto(text, out, size);
    if (result.Ok()) {
        bytes.truncate(size);
        result.bytes = std::move(bytes);
    }
    return result;
}

}  // namespace skarvel
