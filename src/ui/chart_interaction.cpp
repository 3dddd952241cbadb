#include "ui/chart_interaction.h"

#include "core/number_text.h"
#include "ui/category_ticker.h"
#include "ui/channel_chart.h"

#include <QHelpEvent>
#include <QLocale>
#include <QToolTip>

#include <qcustomplot.h>

#include <cmath>

namespace skarvel {

ChartInteraction::ChartInteraction(QCustomPlot* plot, ChannelChart& chart) : QObject(plot), plot_(plot), chart_(chart)
{
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Horizontal);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    plot_->installEventFilter(this);
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] { KeepWithinRecords(); });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { chart_.ShowAllRecords(); });
    connect(plot_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) { FollowMouse(event); });
}

QString ChartInteraction::HoverText(QPoint position) const
{
    const int rows = chart_.Rows();
    if (rows == 0 || !plot_->axisRect()->rect().contains(position))
        return {};
    const auto row = static_cast<int>(std::lround(plot_->xAxis->pixelToCoord(position.x())));
    if (row < 1 || row > rows)
        return {};
    const QChar separator = DecimalSeparator(QLocale());
    QString text = u'#' + QString::number(row) + u"  "_qs + chart_.Ticker().Labels()[row - 1];
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        const double value = chart_.StoredValue(i, row);
        text += u'\n' + plot_->plottable(i)->name() + u": "_qs + GeneralNumberText(value, separator);
        if (!std::isfinite(value))
            text += u" (not drawn)"_qs;
    }
    return text;
}

bool ChartInteraction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == plot_ && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = HoverText(help->pos());
        // Away from the records the chart's own tool tip shows.
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, plot_);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ChartInteraction::FollowMouse(QMouseEvent* event)
{
    if (!QToolTip::isVisible())
        return;
    const QString text = HoverText(event->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, plot_);
}

void ChartInteraction::KeepWithinRecords()
{
    const int rows = chart_.Rows();
    if (rows == 0)
        return;
    const QCPRange all(0.5, rows + 0.5);
    const QCPRange shown = plot_->xAxis->range();
    const QCPRange bounded = shown.size() >= all.size() ? all : shown.bounded(all.lower, all.upper);
    if (bounded != shown)
        plot_->xAxis->setRange(bounded);
}

}  // namespace skarvel
