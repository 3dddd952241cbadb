#pragma once

#include <QByteArrayView>

namespace skarvel {

// How often byte occurs in bytes. The readers count the FENDs of a capture and the lines of
// an export before they read them; the library counts take several times as long as reading
// megabytes from the page cache.
qsizetype CountByte(QByteArrayView bytes, char byte);

// Where byte last occurs in bytes before position end; -1 when it does not. The SatNOGS
// reader walks an export's lines from the last one back; the library's backward search goes
// byte by byte.
qsizetype LastIndexBefore(QByteArrayView bytes, char byte, qsizetype end);

}  // namespace skarvel
