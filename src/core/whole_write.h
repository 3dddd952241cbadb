#pragma once

#include <QByteArrayView>

namespace skarvel {

// Writes bytes at a descriptor whole or not at all, as far as the system allows: when a write
// fails part-way (a full disk), what it wrote to a regular file is cut off again, unless
// another writer has added to the file since. A pipe or device keeps what it took. 0, or the
// errno of the failure.
int WriteWhole(int fd, QByteArrayView bytes);

}  // namespace skarvel
