#include "core/base64.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace skarvel::fuzz {

namespace {

qsizetype WithoutTrailingPads(QByteArrayView text)
{
    qsizetype m = text.size();
    while (m > 0 && text[m - 1] == '=')
        --m;
    return m;
}

}  // namespace

void Base64DecodeHarness(QByteArrayView input)
{
    // The pasted-text path: one byte per character, so Latin-1 text comes back as its bytes.
    Require(TextToBytes(QString::fromLatin1(input)) == input.toByteArray(), "Latin-1 text becomes its own bytes");

    const Base64Result result = Base64Decode(input);

    // The decoders' own entry writes into a buffer of exactly the size it asks for, so the
    // address sanitizer sees any write past it.
    std::vector<std::uint8_t> exact(static_cast<size_t>(input.size() / 4 * 3));
    qsizetype size = 0;
    Require(Base64DecodeInto(input, exact, size) == result.failure, "both entries fail alike");
    Require(QByteArrayView(exact.data(), size) == QByteArrayView(result.bytes), "both entries give the same bytes");

    if (!result.Ok()) {
        Require(result.bytes.isEmpty(), "a failed decode gives no bytes");
        return;
    }
    Require(input.size() % 4 == 0, "only a multiple of four characters decodes");
    Require(result.bytes.size() == 3 * WithoutTrailingPads(input) / 4, "the result length follows the text length");

    // Whatever decodes must come back unchanged through an encoder and this decoder again.
    const Base64Result again = Base64Decode(result.bytes.toBase64());
    Require(again.Ok() && again.bytes == result.bytes, "decoded bytes survive a round trip");
}

}  // namespace skarvel::fuzz
