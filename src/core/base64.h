#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

namespace skarvel {

enum class Base64Failure { None, BadLength, IllegalCharacter, Empty };

struct Base64Result {
    QByteArray bytes;
    Base64Failure failure = Base64Failure::None;

    bool Ok() const { return failure == Base64Failure::None; }
    // The decoder's message; empty for success and for the empty failure.
    QString Message() const;
};

// One byte per character; a character above 255 becomes "?".
QByteArray TextToBytes(QStringView text);

// Strict RFC 4648 decoding: no white space, "=" only at the end.
Base64Result Base64Decode(QByteArrayView text);

// Base64Decode into a caller's buffer, for decoders that must not allocate per frame. out must
// hold text.size() / 4 * 3 bytes; size receives the number of bytes written (0 on failure).
Base64Failure Base64DecodeInto(QByteArrayView text, std::span<std::uint8_t> out, qsizetype& size);

}  // namespace skarvel
