#pragma once

#include <QRect>
#include <QWidget>

#include <algorithm>

namespace skarvel {

// The windows were designed in twips for an 8.25 point font; at 96 dots per inch a pixel is
// 15 twips.
inline constexpr int TwipsPerPixel = 15;
inline constexpr double DesignPointSize = 8.25;
// The design's margin of 120 twips, between a window's edge and its controls.
inline constexpr int DesignMargin = 120 / TwipsPerPixel;

constexpr QRect TwipRect(int left, int top, int width, int height)
{
    return QRect(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

// The platform's fonts run wider than the design's: a caption that would be cut off widens
// its control instead.
inline void WidenToFit(QWidget* widget)
{
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

}  // namespace skarvel
