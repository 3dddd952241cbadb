/*
 * Supplies QCustomPlot with record-axis ticks: whole-record steps counted from record 1, no
 * sub-ticks, and labels looked up by record number. A fixed step, when one is set, caps the
 * automatic step.
 */
#include "ui/category_ticker.h"

#include <algorithm>
#include <cmath>

namespace skarvel {

CategoryTicker::CategoryTicker()
{
    setTickOrigin(1);
}

void CategoryTicker::SetLabels(QVector<QString> labels)
{
    labels_ = std::move(labels);
}

void CategoryTicker::SetFixedStep(int step)
{
    fixedStep_ = step;
}

int CategoryTicker::StepForRows(int rows)
{
    if (rows <= 100)
        return 0;
    // For example, 1250 rows give a step of 25, and 125 rows give 2.5, which rounds to 2.
    return static_cast<int>(std::nearbyint(rows / 50.0));
}

double CategoryTicker::getTickStep(const QCPRange& range)
{
    const double automatic = std::max(1.0, std::ceil(QCPAxisTicker::getTickStep(range)));
    // Zoomed in far enough, the fixed step would leave the axis bare: the finer wins.
    return fixedStep_ > 0 ? std::min<double>(fixedStep_, automatic) : automatic;
}

int CategoryTicker::getSubTickCount(double tickStep)
{
    Q_UNUSED(tickStep);
    return 0;
}

QString CategoryTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision)
{
    Q_UNUSED(locale);
    Q_UNUSED(formatChar);
    Q_UNUSED(precision);
    const auto row = static_cast<qsizetype>(std::llround(tick));
    // Ticks outside 1 to the label count, such as 0 or any tick past the last record, get no
    // label.
    if (row < 1 || row > labels_.size())
        return {};
    return labels_[row - 1];
}

}  // namespace skarvel
