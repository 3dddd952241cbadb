/*
 * Draws a QCPGraph either the usual way or, when more points are visible than the key axis has
 * pixels, as one upright stroke per pixel column. Lone points get a dot on either path. draw picks
 * the path from the visible data bounds and hands the same begin and end iterators to DrawColumns
 * and DrawLonePoints.
 */
#include "ui/column_lines.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace skarvel {

namespace {

// A dot is this many times as wide as the line.
constexpr double LoneDotLineWidths = 3;

}  // namespace

void ColumnLines::draw(QCPPainter* painter)
{
    QCPAxis* keyAxis = mKeyAxis.data();
    if (!keyAxis || mDataContainer->isEmpty()) {
        QCPGraph::draw(painter);
        return;
    }
    QCPGraphDataContainer::const_iterator begin;
    QCPGraphDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()));
    const double columns =
        std::abs(keyAxis->coordToPixel(keyAxis->range().upper) - keyAxis->coordToPixel(keyAxis->range().lower));
    // The key axis's width in pixels is the column count: 5000 visible points on an 800-pixel axis
    // are drawn as columns, while 500 are drawn as the plain graph.
    if (end - begin <= columns)
        QCPGraph::draw(painter);
    else
        DrawColumns(painter, begin, end);
    DrawLonePoints(painter, begin, end);
}

void ColumnLines::DrawColumns(QCPPainter* painter, QCPGraphDataContainer::const_iterator begin,
                              QCPGraphDataContainer::const_iterator end)
{
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    const QColor colour = mPen.color();
    const double stroke = std::max(1.0, mPen.widthF());
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);

    int column = INT_MIN;  // none yet, or the line broke at a value that is not finite
    // top and bottom gather the pixel span of the current column; last is its latest pixel y,
    // where the next column's stroke starts.
    double top = 0;
    double bottom = 0;
    double last = 0;
    const auto fillColumn = [&] {
        // The rectangle is one stroke wide, centred on the pixel, and half a stroke longer at each
        // end so that adjoining strokes meet.
        if (column != INT_MIN)
            painter->fillRect(QRectF(column + 0.5 - stroke / 2, top - stroke / 2, stroke, bottom - top + stroke),
                              colour);
    };
    for (auto it = begin; it != end; ++it) {
        if (!std::isfinite(it->value)) {
            fillColumn();
            // A value that is not finite breaks the line, so the next point starts a column with
            // no join to this one.
            column = INT_MIN;
            continue;
        }
        const int x = static_cast<int>(std::floor(keyAxis->coordToPixel(it->key)));
        const double y = valueAxis->coordToPixel(it->value);
        if (x != column) {
            fillColumn();
            // A neighbouring column's stroke reaches to this one's first value; across a gap
            // in the keys the two are joined by a line, as the plain graph would join them.
            if (column != INT_MIN && x > column + 1)
                painter->drawLine(QPointF(column + 0.5, last), QPointF(x + 0.5, y));
            // Example: column 10 ends at pixel y 70 and a point in column 11 has y 90; the new
            // stroke starts at 70, so the two strokes touch.
            top = bottom = column != INT_MIN && x == column + 1 ? last : y;
            column = x;
        }
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        last = y;
    }
    fillColumn();
}

void ColumnLines::DrawLonePoints(QCPPainter* painter, QCPGraphDataContainer::const_iterator begin,
                                 QCPGraphDataContainer::const_iterator end)
{
    const auto first = mDataContainer->constBegin();
    const auto last = mDataContainer->constEnd();
    const auto joinable = [last](QCPGraphDataContainer::const_iterator it) {
        return it != last && std::isfinite(it->value);
    };
    const QColor colour = mPen.color();
    const QCPScatterStyle dot(QCPScatterStyle::ssDisc, colour, colour,
                              LoneDotLineWidths * std::max(1.0, mPen.widthF()));
    applyScattersAntialiasingHint(painter);
    for (auto it = begin; it != end; ++it) {
        // Neighbours are looked up in the whole container, not just the visible range, so a point
        // joined to one outside the view gets no dot.
        if (joinable(it) && (it == first || !joinable(std::prev(it))) && !joinable(std::next(it)))
            dot.drawShape(painter, coordsToPixels(it->key, it->value));
    }
}

}  // namespace skarvel
