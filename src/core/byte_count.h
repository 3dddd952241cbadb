#pragma once

#include <QByteArrayView>

namespace skarvel {

// How often byte occurs in bytes. The readers count the FENDs of a capture and the lines of
// an export before they read them; the library counts take several times as long as reading
// megabytes from the page cache.
qsizetype CountByte(QByteArrayView bytes, char byte);

}  // namespace skarvel
