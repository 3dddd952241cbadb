/*
 * Takes over bar drawing when neighbouring records are less than three pixels apart. The visible
 * bars are walked in key order and grouped by the floored pixel column of their key. Each column
 * is then painted once, as a rectangle one pixel wide from the base to the farthest value reached.
 * Without axes or data, or with wider spacing, QCPBars draws as usual.
 */
#include "ui/category_bars.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace skarvel {

namespace {

// Below this width a bar is drawn as part of its pixel column.
constexpr double ColumnDrawingBelowPixels = 3;

}  // namespace

void CategoryBars::draw(QCPPainter* painter)
{
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis || mDataContainer->isEmpty()
        || std::abs(keyAxis->coordToPixel(categorySpacing_) - keyAxis->coordToPixel(0)) >= ColumnDrawingBelowPixels) {
        QCPBars::draw(painter);
        return;
    }

    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    const QColor colour = mBrush.color();
    const double base = valueAxis->coordToPixel(mBaseValue);
    int column = INT_MIN;
    double top = base;
    double bottom = base;
    const auto fillColumn = [&] {
        if (column != INT_MIN)
            painter->fillRect(QRectF(column, top, 1, std::max(1.0, bottom - top)), colour);
    };
    for (auto it = begin; it != end; ++it) {
        // For example, keys at pixels 10.2 and 10.9 share column 10; a new column paints the
        // finished one before starting afresh.
        const int x = static_cast<int>(std::floor(keyAxis->coordToPixel(it->key)));
        if (x != column) {
            fillColumn();
            column = x;
            top = bottom = base;
        }
        const double y = valueAxis->coordToPixel(it->value);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    fillColumn();
}

}  // namespace skarvel
