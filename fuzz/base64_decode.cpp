#include "core/base64.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace skarvel::fuzz {

namespace {

struct Decoded {
    QByteArray bytes;
    Base64Failure failure = Base64Failure::None;
};

// The decoding rules written out plainly, a character at a time, so the decoder's faster
// group-wise code has something independent to agree with.
Decoded ReferenceDecode(QByteArrayView text)
{
    constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0)
        return {{}, Base64Failure::BadLength};
    qsizetype m = text.size();
    while (m > 0 && text[m - 1] == '=')
        --m;
    const qsizetype length = 3 * m / 4;
    if (length == 0)
        return {{}, Base64Failure::Empty};
    // A lone character before the pads is decoded with the first "=" as its partner.
    if (m % 4 == 1)
        return {{}, Base64Failure::IllegalCharacter};

    // Six bits per character, most significant first; the bytes are the first length of them.
    QByteArray bytes;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (qsizetype i = 0; i < m; ++i) {
        const auto value = Alphabet.find(text[i]);
        if (value == std::string_view::npos)
            return {{}, Base64Failure::IllegalCharacter};
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            if (bytes.size() < length)
                bytes.append(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
    return {bytes, Base64Failure::None};
}

}  // namespace

void Base64DecodeHarness(QByteArrayView input)
{
    // The pasted-text path: one byte per character, so Latin-1 text comes back as its bytes.
    Require(TextToBytes(QString::fromLatin1(input)) == input.toByteArray(), "Latin-1 text becomes its own bytes");

    const Base64Result result = Base64Decode(input);
    const Decoded expected = ReferenceDecode(input);
    Require(result.failure == expected.failure, "the decoder fails exactly where the rules say");
    Require(result.bytes == expected.bytes, "the decoder gives the bytes the rules give");

    // The decoders' own entry writes into a buffer of exactly the size it asks for, so the
    // address sanitizer sees any write past it.
    std::vector<std::uint8_t> exact(static_cast<size_t>(input.size() / 4 * 3));
    qsizetype size = 0;
    Require(Base64DecodeInto(input, exact, size) == result.failure, "both entries fail alike");
    Require(QByteArrayView(exact.data(), size) == QByteArrayView(result.bytes), "both entries give the same bytes");
}

}  // namespace skarvel::fuzz
