/*
 * Turns the mouse on the chart into record lookups, tool tips and a view kept inside the records.
 * RecordAt maps a plot position to a record number counted from 1, or 0 for none. HoverText builds
 * the tip from that number for both the tool-tip event filter and the mouse-move handler, and a
 * click shorter than the drag distance hands the record to the ShowRecord callback. Each change of
 * the x range passes through KeepWithinRecords. pressedAt_ is set on press and read on release,
 * and it is the only state kept between events.
 */
#include "ui/chart_interaction.h"

#include "core/number_text.h"
#include "core/reception_time.h"
#include "ui/category_ticker.h"
#include "ui/channel_chart.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QToolTip>

#include <qcustomplot.h>

#include <cmath>

namespace skarvel {

namespace {

// On the time axis a record answers the mouse this far from where it is drawn, in pixels,
// so the gap between two passes names none.
constexpr double TimeAxisReach = 8;

}  // namespace

ChartInteraction::ChartInteraction(QCustomPlot* plot, ChannelChart& chart, ShowRecord showRecord)
    : QObject(plot), plot_(plot), chart_(chart), showRecord_(std::move(showRecord))
{
    // Only the x axis pans and zooms; the value axis stays where the chart set it.
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Horizontal);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    plot_->installEventFilter(this);
    // setRange inside KeepWithinRecords emits rangeChanged again, and that second pass finds the
    // range already bounded and stops.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] { KeepWithinRecords(); });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { chart_.ShowAllRecords(); });
    connect(plot_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) { FollowMouse(event); });
    connect(plot_, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) { pressedAt_ = event->pos(); });
    connect(plot_, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) { Released(event); });
}

int ChartInteraction::RecordAt(QPoint position) const
{
    if (chart_.Rows() == 0 || !plot_->axisRect()->rect().contains(position))
        return 0;
    const int row = chart_.RecordNearest(plot_->xAxis->pixelToCoord(position.x()));
    // On a category axis the nearest record always answers; the pixel distance is checked only on
    // the time axis.
    if (row == 0 || !chart_.OnTimeAxis())
        return row;
    // The record's time is divided by 1000 to reach the axis coordinate. Example: a record drawn
    // at pixel 300 answers the mouse at 306 but not at 309.
    const double drawnAt = plot_->xAxis->coordToPixel(static_cast<double>(chart_.TimeOf(row)) / 1000.0);
    return std::abs(drawnAt - position.x()) <= TimeAxisReach ? row : 0;
}

QString ChartInteraction::HoverText(QPoint position) const
{
    const int row = RecordAt(position);
    if (row == 0)
        return {};
    const QChar separator = DecimalSeparator(QLocale());
    // Rows count from 1 and the ticker's labels from 0, hence row - 1.
    const QString when = chart_.OnTimeAxis() ? UtcStampText(chart_.TimeOf(row)) : chart_.Ticker().Labels()[row - 1];
    QString text = u'#' + QString::number(row) + u"  "_qs + when;
    // Series i is read from plottable i, so the plot's plottables must be in the order of
    // SeriesChannels.
    for (int i = 0; i < chart_.SeriesChannels().size(); ++i) {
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

void ChartInteraction::Released(QMouseEvent* event)
{
    // A click, not the end of a drag, shows the record under the mouse.
    if (event->button() != Qt::LeftButton
        || (event->pos() - pressedAt_).manhattanLength() >= QApplication::startDragDistance())
        return;
    const int row = RecordAt(event->pos());
    if (row > 0)
        showRecord_(row);
}

void ChartInteraction::FollowMouse(QMouseEvent* event)
{
    // Moving the mouse only refreshes a tip that is already open; opening one is left to the
    // ToolTip event.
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
    if (chart_.Rows() == 0)
        return;
    const QCPRange all = chart_.AllRecordsRange();
    const QCPRange shown = plot_->xAxis->range();
    // bounded shifts the range into the records and keeps its size: with records over [0, 100], a
    // shown [90, 120] becomes [70, 100]. A range wider than all of them becomes the whole record
    // range.
    const QCPRange bounded = shown.size() >= all.size() ? all : shown.bounded(all.lower, all.upper);
    if (bounded != shown)
        plot_->xAxis->setRange(bounded);
}

}  // namespace skarvel
