/*
 * Paints a bordered rectangle in a colour that can be changed after creation.
 */
#include "ui/filled_shape.h"

#include <QPainter>

namespace skarvel {

FilledShape::FilledShape(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

void FilledShape::SetFillColour(const QColor& fill)
{
    // An unchanged colour skips the repaint.
    if (fill == fill_)
        return;
    fill_ = fill;
    update();
}

void FilledShape::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(fill_);
    // The rectangle is shrunk by one pixel so the border's right and bottom edges stay inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace skarvel
