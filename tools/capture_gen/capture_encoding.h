#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <cstdint>

namespace skarvel::capturegen {

// KISS escaping: C0 becomes DB DC and DB becomes DB DD, nothing else changes.
QByteArray KissEscape(QByteArrayView bytes);
// FEND, the escaped command byte and frame, FEND.
QByteArray KissFrame(std::uint8_t command, QByteArrayView frame);
// A data frame on KISS port 0.
QByteArray KissDataFrame(QByteArrayView frame);

// The two time-stamp frames of a capture (command byte 0x09): the live capture's text,
// "yyyy-MM-dd HH:mm:ss.zzz UTC", and the 8-byte count of milliseconds since 1970.
QByteArray KissTextStampFrame(const QDateTime& utc);
QByteArray KissBinaryStampFrame(std::uint64_t millisecondsSince1970);

// One line of a SatNOGS export: "yyyy-MM-dd HH:mm:ss|" and the frame in upper-case hex, CR LF.
QByteArray SatnogsLine(const QDateTime& utc, QByteArrayView frame);

}  // namespace skarvel::capturegen
