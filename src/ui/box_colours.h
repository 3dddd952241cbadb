#pragma once

#include <QColor>

namespace skarvel {

// The value boxes' backgrounds: the chosen channel's, the others', and a channel's outside its
// limits; each with a text colour of its own, so that they read alike in light and dark themes.
inline const QColor HighlightBackground(255, 255, 192);
inline const QColor PlainBackground(255, 255, 255);
inline const QColor BoxText(0, 0, 0);
inline const QColor YellowLimitBackground(0xFF, 0xD5, 0x4F);
inline const QColor RedLimitBackground(0xC6, 0x28, 0x28);

}  // namespace skarvel
