/*
 * Paints a fixed space scene scaled to the widget: a sky gradient with stars, the Earth's limb and
 * a dashed orbit arc. The satellite is drawn as three shaded faces of a cube with two solar
 * panels, an antenna and a caption. Every position is a fraction of the width or height, so the
 * scene keeps its layout at any size. Pen and brush are set again before each part.
 */
#include "ui/cubesat_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace skarvel {

namespace {

// Star positions as fractions of the picture, so the sky looks the same at any size.
// clang-format off
constexpr std::array<QPointF, 14> Stars = {{
    {0.06, 0.10}, {0.18, 0.32}, {0.27, 0.08}, {0.40, 0.22}, {0.52, 0.05}, {0.63, 0.30}, {0.71, 0.12},
    {0.86, 0.07}, {0.93, 0.27}, {0.10, 0.52}, {0.80, 0.45}, {0.34, 0.48}, {0.96, 0.55}, {0.57, 0.42},
}};
// clang-format on

void DrawSolarPanel(QPainter& painter, const QRectF& panel)
{
    painter.setPen(QPen(QColor(160, 170, 190), 1));
    painter.setBrush(QColor(28, 52, 120));
    painter.drawRect(panel);
    painter.setPen(QPen(QColor(90, 120, 190), 1));
    // Three dividers split the panel into four cells across, and one line through the middle
    // splits it into two rows.
    for (int i = 1; i < 4; ++i) {
        const double x = panel.left() + panel.width() * i / 4;
        painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
    }
    const double y = panel.center().y();
    painter.drawLine(QPointF(panel.left(), y), QPointF(panel.right(), y));
}

}  // namespace

CubeSatPicture::CubeSatPicture(QWidget* parent) : QWidget(parent) {}

void CubeSatPicture::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const double w = area.width();
    const double h = area.height();

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(6, 10, 34));
    sky.setColorAt(1, QColor(24, 40, 90));
    painter.fillRect(area, sky);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 230, 255));
    for (const QPointF& star : Stars)
        painter.drawEllipse(QPointF(star.x() * w, star.y() * h), 1.1, 1.1);

    // The Earth's limb at the foot of the picture.
    const QRectF earth(-0.4 * w, 0.78 * h, 1.8 * w, 1.2 * h);
    // The ellipse runs from -0.4 to 1.4 of the width and starts at 0.78 of the height, so only its
    // top edge lies in the picture. The gradient stays flat up to 0.8 of its radius and lightens
    // towards the rim.
    QRadialGradient ocean(earth.center(), earth.width() / 2);
    ocean.setColorAt(0.80, QColor(20, 90, 170));
    ocean.setColorAt(1.00, QColor(120, 190, 240));
    painter.setBrush(ocean);
    painter.setPen(QPen(QColor(150, 210, 255, 160), 3));
    painter.drawEllipse(earth);

    // The orbit, dashed, rising from the limb.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 200, 80, 200), 1.5, Qt::DashLine));
    // Qt measures arc angles in sixteenths of a degree, so the arc starts at 20 degrees and runs
    // 140.
    painter.drawArc(QRectF(-0.2 * w, 0.25 * h, 1.4 * w, 1.3 * h), 20 * 16, 140 * 16);

    // The satellite: a 1U cube seen from a corner, panels unfolded to both sides.
    const QPointF centre(0.5 * w, 0.34 * h);
    // s sets the satellite's scale from the height alone. At 200 pixels high, s is 18, so the top
    // corner sits at y 50, 18 pixels above the centre at 68.
    const double s = 0.09 * h;
    const QPointF top(centre.x(), centre.y() - s);
    const QPointF left(centre.x() - s * 0.95, centre.y() - s * 0.45);
    const QPointF right(centre.x() + s * 0.95, centre.y() - s * 0.45);
    const QPointF down(0, s * 1.1);

    DrawSolarPanel(painter, QRectF(left.x() - 2.6 * s, centre.y() - 0.15 * s, 2.4 * s, 0.9 * s));
    DrawSolarPanel(painter, QRectF(right.x() + 0.2 * s, centre.y() - 0.15 * s, 2.4 * s, 0.9 * s));

    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(205, 210, 220));
    // The top face is lightest and the right face darkest, so the cube reads as lit from the upper
    // left.
    painter.drawPolygon(QPolygonF({top, right, centre, left}));
    painter.setBrush(QColor(150, 155, 168));
    painter.drawPolygon(QPolygonF({left, centre, centre + down, left + down}));
    painter.setBrush(QColor(115, 120, 135));
    painter.drawPolygon(QPolygonF({centre, right, right + down, centre + down}));

    // Whip antenna from the top face.
    painter.setPen(QPen(QColor(220, 220, 220), 1.2));
    painter.drawLine(top, top + QPointF(0.6 * s, -1.4 * s));

    painter.setPen(QColor(255, 200, 80));
    QFont label = font();
    label.setBold(true);
    painter.setFont(label);
    painter.drawText(QRectF(0, centre.y() + 1.4 * s, w, 2 * s), Qt::AlignHCenter | Qt::AlignTop, u"QX7KVN"_qs);
}

}  // namespace skarvel
