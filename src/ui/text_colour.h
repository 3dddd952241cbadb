#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace skarvel {

// The colour of a control's text, in an edit box and on a label alike.
inline void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace skarvel
