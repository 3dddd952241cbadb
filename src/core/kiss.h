#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace skarvel {

inline constexpr char Fend = '\xC0';
inline constexpr char Fesc = '\xDB';
inline constexpr char Tfend = '\xDC';
inline constexpr char Tfesc = '\xDD';
// Command byte 0x09 is no KISS command: captures use it for their time-stamp frames.
inline constexpr char StampCommand = '\x09';

// Undoes KISS escaping in two passes, FESC TFEND first, then FESC TFESC, so the escaped
// sequence DB DD DC yields DB DC and never C0.
QByteArray UnescapeKiss(QByteArrayView escaped);
// The same into a reader's buffer, whose allocation every frame without escapes reuses.
void UnescapeKissInto(QByteArrayView escaped, QByteArray& out);

}  // namespace skarvel
