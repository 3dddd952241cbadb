#pragma once

#include <QtGlobal>

namespace skarvel {

// The largest capture or export the readers take in. A capture holding both full tables is
// about 14 MB and a SatNOGS export of as many lines about 25 MB; a file many times that size
// is no capture of this satellite, and holding it whole could exhaust the machine's memory.
// The live capture never writes a file larger than this, so every capture stays readable.
inline constexpr qint64 InputFileLimit = qint64{256} * 1024 * 1024;

}  // namespace skarvel
