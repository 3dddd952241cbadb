/*
 * Draws archive trends on a QCustomPlot. Rebuild turns charts_ into one axis rect per chart, with
 * a line and a lowest-to-highest band for each channel. Refresh reads the visible span, plus a
 * quarter of it on each side, from the archive at one pixel's resolution, gathers the points into
 * columns and fills the plottables. The time axes stay in step through SpanChanged and SetVisible,
 * guarded by syncing_, and a drag or zoom leads to a single queued Refresh. The event filter
 * watches the plot's mouse for the hover tool tip and for clicks on records drawn as points, which
 * go to the pick callback.
 */
#include "ui/trend_chart.h"

#include "core/channel_catalogue.h"

#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace skarvel {

namespace {

// Colour of a series by its place in its chart: the fourth channel of a group takes the first
// colour again.
const std::array<QColor, 3> SeriesColours = {QColor(70, 130, 180), QColor(34, 139, 34), QColor(176, 48, 96)};
// Share of the value range left free above and below the values.
constexpr double ValueAxisRoom = 0.05;
// The archive is read this much of the span beyond either edge, so that a pan shows lines to
// the edge before the next reading.
constexpr double ReadBeyond = 0.25;
// A live frame is in the archive within a second; the trend reads it then.
constexpr int LiveReadDelayMs = 1000;
// How near the pointer a point counts as under it, in pixels.
constexpr double NearPixels = 5;
// Where a pointer that moved less than this between press and release clicked.
constexpr int ClickDistance = 4;

// Formats a time axis key, in seconds since 1970, as a UTC date and time, after rounding it to
// whole milliseconds.
QString TimeText(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_qs)
        + u" UTC"_qs;
}

// The channel number indexes the channel catalogue directly, so it must lie within the catalogue.
QString Caption(int channel)
{
    return ChannelCatalogue()[static_cast<size_t>(channel)].caption.toString();
}

// The column nearest a key that holds values, within a distance in keys; -1 when none does.
int NearestColumn(const TrendColumns& columns, double key, double within)
{
    const auto& keys = columns.keys;
    // Keys must be ascending. Only two keys can be nearest: the last one before the given key and
    // the first one at or after it.
    const auto after = std::lower_bound(keys.begin(), keys.end(), key);
    int best = -1;
    // Starting at within means a key farther away than that never counts.
    double bestDistance = within;
    // Starts one before lower_bound's result when there is one, and stops after that result; at
    // the end of the keys only the last key is tried. NaN break rows are passed over, and on a tie
    // the later column wins because of <=. With keys 10, 12 and 15 s, key 13.2 and within 2,
    // column 12 is chosen at a distance of 1.2; with within 1, neither key is near enough and the
    // result is -1.
    for (auto it = after == keys.begin() ? after : after - 1; it != keys.end() && it <= after; ++it) {
        const auto index = static_cast<size_t>(it - keys.begin());
        const double distance = std::abs(*it - key);
        if (std::isfinite(columns.lowest[index]) && distance <= bestDistance) {
            best = static_cast<int>(index);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

TrendChart::TrendChart(QCustomPlot* plot, PickRecord pick) : plot_(plot), pick_(std::move(pick))
{
    // Takes the plot over wholly: its default layout is cleared, and Rebuild lays out the charts.
    plot_->plotLayout()->clear();
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // A line through a thousand columns, drawn as one polyline rather than segment by segment:
    // twenty times faster smoothed, and the pens are solid, which it draws alike.
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    // One margin group for all charts, so that their left and right margins line up and a time
    // stands at the same x in every chart.
    margins_ = new QCPMarginGroup(plot_);
    // The filter sees the plot's mouse events before the plot does, for the tool tip and for
    // clicks.
    plot_->installEventFilter(this);
}

TrendChart::~TrendChart() = default;

void TrendChart::SetArchive(ArchiveView* archive, const TimeRange& range)
{
    archive_ = archive;
    range_ = range;
    // Without an archive the charts go too, so Rebuild leaves an empty plot; either way the span
    // is reset to the whole range.
    if (!archive_)
        charts_.clear();
    Rebuild();
    ShowWholeRange();
}

void TrendChart::ShowChannels(const QVector<int>& channels, bool stack)
{
    // An empty group changes nothing.
    if (channels.isEmpty())
        return;
    // Without stack, or while no chart exists, the given channels become the only chart. With
    // stack and MostCharts charts already shown, they replace the lowest chart.
    if (!stack || charts_.empty())
        charts_ = {channels};
    else if (charts_.size() < static_cast<size_t>(MostCharts))
        charts_.push_back(channels);
    else
        charts_.back() = channels;
    // Rebuild sets every time axis to range_, so the span shown before is saved here and put back
    // afterwards, which also reads the archive again.
    const TimeRange visible = Visible();
    Rebuild();
    if (visible.from && visible.to)
        SetVisible(*visible.from, *visible.to);
}

TimeRange TrendChart::Visible() const
{
    // Until a chart is built, the span is the whole range.
    if (drawn_.empty())
        return range_;
    const QCPRange keys = drawn_.front().rect->axis(QCPAxis::atBottom)->range();
    // The axes count in seconds; the span is returned in whole milliseconds, rounded.
    return {std::llround(keys.lower * 1000), std::llround(keys.upper * 1000)};
}

void TrendChart::SetVisible(UtcMilliseconds from, UtcMilliseconds to)
{
    // Each setRange emits rangeChanged. While syncing_ is set, SpanChanged ignores those signals,
    // and the archive is read once, right here, rather than through a queued refresh.
    syncing_ = true;
    for (const Chart& chart : drawn_)
        chart.rect->axis(QCPAxis::atBottom)->setRange(static_cast<double>(from) / 1000.0, static_cast<double>(to) / 1000.0);
    syncing_ = false;
    Refresh();
}

void TrendChart::ShowWholeRange()
{
    // An open-ended range gives no span to fit, so only the present span is drawn again.
    if (range_.from && range_.to)
        SetVisible(*range_.from, *range_.to);
    else
        Refresh();
}

void TrendChart::FollowNewest(UtcMilliseconds newest)
{
    if (!archive_ || newest == UnknownTime)
        return;
    // range_.to becomes one past the newest time, so the newest frame lies inside the range.
    if (!range_.to || newest >= *range_.to)
        range_.to = newest + 1;
    const TimeRange visible = Visible();
    const std::int64_t width = visible.from && visible.to ? *visible.to - *visible.from : 0;
    // The span keeps its width and ends a twentieth of that width past the newest time. For a
    // width of 600 000 ms it runs from newest + 1 − 570 000 to newest + 1 + 30 000. With no charts
    // the width is 0 and the span is left alone.
    if (width > 0)
        SetVisible(newest + 1 - width + width / 20, newest + 1 + width / 20);
    // The read waits LiveReadDelayMs for the frame to reach the archive. The timer is tied to this
    // object, so it does not fire once the object is gone.
    QTimer::singleShot(LiveReadDelayMs, this, [this] { Refresh(); });
}

const TrendColumns* TrendChart::ColumnsOf(int chart, int channel) const
{
    // Gives null for a chart out of range or a channel not drawn in it. The columns behind the
    // pointer change on each Refresh and are gone after the next Rebuild.
    if (chart < 0 || static_cast<size_t>(chart) >= drawn_.size())
        return nullptr;
    for (const Series& series : drawn_[static_cast<size_t>(chart)].series) {
        if (series.channel == channel)
            return &series.columns;
    }
    return nullptr;
}

void TrendChart::Rebuild()
{
    // Clearing the layout deletes the old axis rects, so drawn_ is cleared with it and no pointer
    // into them remains.
    plot_->clearPlottables();
    plot_->plotLayout()->clear();
    drawn_.clear();
    // New time axes start at the whole range; a caller that wants another span sets it afterwards.
    const TimeRange keep = range_;
    for (size_t i = 0; i < charts_.size(); ++i) {
        auto* rect = new QCPAxisRect(plot_);
        plot_->plotLayout()->addElement(static_cast<int>(i), 0, rect);
        // Drag and zoom act on time only; Refresh fits the value axis.
        rect->setRangeDrag(Qt::Horizontal);
        rect->setRangeZoom(Qt::Horizontal);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
        QCPAxis* time = rect->axis(QCPAxis::atBottom);
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeSpec(Qt::UTC);
        ticker->setDateTimeFormat(u"yyyy-MM-dd\nHH:mm:ss"_qs);
        time->setTicker(ticker);
        // One time axis for all: the labels under the lowest chart only.
        time->setTickLabels(i + 1 == charts_.size());
        if (keep.from && keep.to)
            time->setRange(static_cast<double>(*keep.from) / 1000.0, static_cast<double>(*keep.to) / 1000.0);
        // A pan or zoom in any chart reaches SpanChanged with that chart's rect, and SpanChanged
        // carries it to the other charts.
        connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this, rect] { SpanChanged(rect); });
        QStringList captions;
        Chart chart{rect, {}};
        for (int k = 0; k < charts_[i].size(); ++k) {
            const int channel = charts_[i][k];
            captions << Caption(channel);
            const QColor colour = SeriesColours[static_cast<size_t>(k) % SeriesColours.size()];
            auto* line = plot_->addGraph(time, rect->axis(QCPAxis::atLeft));
            line->setPen(QPen(colour, 1.5));
            // Error bars on the line form the band: below and above reach from the line's middle
            // down to the column's lowest value and up to its highest. With no whiskers and no gap
            // around the point, each bar is a plain upright stroke.
            auto* band = new QCPErrorBars(time, rect->axis(QCPAxis::atLeft));
            band->setDataPlottable(line);
            band->setWhiskerWidth(0);
            band->setSymbolGap(0);
            QColor light = colour;
            // A lighter, partly transparent colour keeps the band behind the line.
            light.setAlpha(110);
            band->setPen(QPen(light, 1));
            // Upright lines a pixel apart: smoothing them only costs drawing time.
            band->setAntialiased(false);
            chart.series.push_back({channel, line, band, {}});
        }
        // The value axis names every channel in the chart.
        rect->axis(QCPAxis::atLeft)->setLabel(captions.join(u", "_qs));
        drawn_.push_back(std::move(chart));
    }
}

void TrendChart::Refresh()
{
    // Cleared first, so a change of span during this read queues a fresh read.
    refreshQueued_ = false;
    const TimeRange visible = Visible();
    // With nothing to read, the plot is still replotted, so that cleared or rebuilt charts show.
    if (!archive_ || drawn_.empty() || !visible.from || !visible.to || *visible.to <= *visible.from) {
        plot_->replot();
        return;
    }
    const std::int64_t span = *visible.to - *visible.from;
    // A column a pixel of the charts wide: laid out first, for a trend just brought into view
    // has not been since its last resize.
    plot_->setViewport(plot_->rect());
    plot_->plotLayout()->setOuterRect(plot_->viewport());
    for (const auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
        plot_->plotLayout()->update(phase);
    // Milliseconds per pixel column of the first chart. A span of one hour over 1200 pixels gives
    // 3000 ms per column, and the same value, at least 1 ms, is the resolution asked of the
    // archive.
    const double columnMs = static_cast<double>(span) / std::max(1, drawn_.front().rect->width());
    const auto resolution = std::max<std::int64_t>(1, static_cast<std::int64_t>(columnMs));
    // A quarter of the span is read on each side: for that hour, 900 000 ms before and after.
    // Columns are counted from read.from, not from the visible edge.
    const auto beyond = static_cast<std::int64_t>(static_cast<double>(span) * ReadBeyond);
    const TimeRange read{*visible.from - beyond, *visible.to + beyond};
    // One buffer, passed to Trend for each series in turn.
    std::vector<TrendPoint> points;
    for (Chart& chart : drawn_) {
        // Value range over all series of the chart, with NaN break rows left out.
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        for (Series& series : chart.series) {
            const std::optional<TrendLevel> level = archive_->Trend(series.channel, read, resolution, points);
            series.columns = {};
            // A series read at no level draws nothing. level_ ends as the level of the last series
            // that had one, and that level decides the point markers and whether clicks pick
            // records.
            if (level) {
                level_ = *level;
                series.columns =
                    GatherTrendColumns(points, *level, *read.from, columnMs, TrendGapMs(*level, resolution));
            }
            const TrendColumns& columns = series.columns;
            QVector<double> keys(columns.keys.begin(), columns.keys.end());
            QVector<double> middle(keys.size());
            QVector<double> below(keys.size());
            QVector<double> above(keys.size());
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const auto at = static_cast<size_t>(i);
                // A break row's NaN carries into middle, below and above, and the graph leaves a
                // gap in its line at a NaN value.
                middle[i] = (columns.lowest[at] + columns.highest[at]) / 2;
                below[i] = middle[i] - columns.lowest[at];
                above[i] = columns.highest[at] - middle[i];
                if (std::isfinite(columns.lowest[at])) {
                    lowest = std::min(lowest, columns.lowest[at]);
                    highest = std::max(highest, columns.highest[at]);
                }
            }
            // The keys are passed as already sorted; this holds when the archive gives the points
            // in time order.
            series.line->setData(keys, middle, true);
            series.band->setData(below, above);
            series.line->setScatterStyle(level_ == TrendLevel::Record ? QCPScatterStyle(QCPScatterStyle::ssDisc, 5)
                                                                      : QCPScatterStyle());
        }
        // A chart with no finite value keeps its previous value range.
        if (std::isfinite(lowest)) {
            // 5% of the range is left free above and below, so lowest 10 and highest 30 give an
            // axis from 9 to 31. A flat series gets 1 on either side instead of a range of zero
            // size.
            const double room = highest > lowest ? (highest - lowest) * ValueAxisRoom : 1;
            chart.rect->axis(QCPAxis::atLeft)->setRange(lowest - room, highest + room);
        }
    }
    plot_->replot();
}

void TrendChart::ScheduleRefresh()
{
    // The many rangeChanged signals of a drag queue only one read; the zero timer runs it once
    // control returns to the event loop.
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] { Refresh(); });
}

void TrendChart::SpanChanged(QCPAxisRect* source)
{
    // Set while this method or SetVisible moves the axes; otherwise the axes' own rangeChanged
    // signals would come back here.
    if (syncing_)
        return;
    syncing_ = true;
    const QCPRange span = source->axis(QCPAxis::atBottom)->range();
    for (const Chart& chart : drawn_) {
        if (chart.rect != source)
            chart.rect->axis(QCPAxis::atBottom)->setRange(span);
    }
    syncing_ = false;
    ScheduleRefresh();
}

int TrendChart::ChartAt(QPoint position) const
{
    // An axis rect's rect() is its inner area in plot coordinates, so axes and labels count as off
    // the charts. The first chart that contains the position is returned.
    for (size_t i = 0; i < drawn_.size(); ++i) {
        if (drawn_[i].rect->rect().contains(position))
            return static_cast<int>(i);
    }
    return -1;
}

QString TrendChart::HoverText(QPoint position) const
{
    if (ChartAt(position) < 0)
        return {};
    // All time axes are kept alike, so the first one maps the position for every chart.
    const QCPAxis* time = drawn_.front().rect->axis(QCPAxis::atBottom);
    const double key = time->pixelToCoord(position.x());
    // within is the time that NearPixels pixels cover at the present zoom.
    const double within = std::abs(time->pixelToCoord(position.x() + NearPixels) - key);
    QStringList lines{TimeText(key)};
    for (const Chart& chart : drawn_) {
        for (const Series& series : chart.series) {
            const int column = NearestColumn(series.columns, key, within);
            if (column < 0)
                continue;
            const auto at = static_cast<size_t>(column);
            const double lowest = series.columns.lowest[at];
            const double highest = series.columns.highest[at];
            // A column whose lowest and highest values are equal shows one value; any other column
            // shows its range.
            lines << (lowest == highest ? QStringLiteral("%1: %2").arg(Caption(series.channel)).arg(lowest)
                                        : QStringLiteral("%1: %2 to %3").arg(Caption(series.channel)).arg(lowest).arg(highest));
        }
    }
    return lines.join(u'\n');
}

std::optional<std::pair<int, UtcMilliseconds>> TrendChart::RecordAt(QPoint position) const
{
    const int chart = ChartAt(position);
    // Records can be picked only when the last drawing read single records.
    if (chart < 0 || level_ != TrendLevel::Record)
        return std::nullopt;
    const QCPAxis* time = drawn_[static_cast<size_t>(chart)].rect->axis(QCPAxis::atBottom);
    const double key = time->pixelToCoord(position.x());
    const double within = std::abs(time->pixelToCoord(position.x() + NearPixels) - key);
    // The first series of the chart with a column near enough wins, not the nearest across all
    // series. Its key, in seconds, is turned back into whole milliseconds.
    for (const Series& series : drawn_[static_cast<size_t>(chart)].series) {
        const int column = NearestColumn(series.columns, key, within);
        if (column >= 0)
            return std::pair{series.channel, std::llround(series.columns.keys[static_cast<size_t>(column)] * 1000)};
    }
    return std::nullopt;
}

bool TrendChart::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only looks at the plot's events and keeps none of them: it returns false
    // throughout, so the plot's own drag and zoom keep working.
    if (watched != plot_)
        return false;
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QString text = HoverText(mouse->position().toPoint());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(mouse->globalPosition().toPoint(), text, plot_);
    } else if (event->type() == QEvent::MouseButtonPress) {
        pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A release fewer than ClickDistance pixels from its press, summed over both directions,
        // counts as a click rather than a drag.
        if ((at - pressedAt_).manhattanLength() < ClickDistance) {
            if (const auto record = RecordAt(at))
                pick_(record->first, record->second);
        }
    }
    return false;
}

}  // namespace skarvel
