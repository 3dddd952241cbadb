#include "ui/channel_chart.h"

#include "core/channel_catalogue.h"
#include "session/table_limit_states.h"
#include "ui/box_colours.h"
#include "ui/category_bars.h"
#include "ui/category_ticker.h"
#include "ui/column_lines.h"
#include "ui/time_ticker.h"

#include <QAbstractButton>

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace skarvel {

namespace {

// The single chart sets no colour of its own and keeps series 1's, which only the combined
// charts set, always to the first of these.
const std::array<QColor, 3> SeriesColours = {QColor(70, 130, 180), QColor(34, 139, 34), QColor(176, 48, 96)};
const QColor MarkerColour(230, 120, 0);

constexpr double BarPenWidth = 1;
constexpr double LinePenWidth = 2;
constexpr double LimitMarkSize = 9;
// Share of the value range left free above and below the values.
constexpr double ValueAxisRoom = 0.05;
// Room left between the bars of neighbouring records.
constexpr double CategoryFill = 0.8;
constexpr double NoKey = std::numeric_limits<double>::quiet_NaN();
// On the time axis a record without neighbours is given this much room, in seconds.
constexpr double LoneRecordSeconds = 1;
// On the time axis a line does not join two records further apart than this many of the
// table's usual distances: passes hours or days apart stand apart.
constexpr double GapSpacings = 5;

const QString MarkerLayer = QStringLiteral("marker");

// The legend sits centred below the plot, as narrow as its entries: the empty cells on
// either side take up the rest of the row.
void PlaceLegendBelowPlot(QCustomPlot* plot)
{
    auto* legendRow = new QCPLayoutGrid;
    plot->plotLayout()->addElement(1, 0, legendRow);
    plot->plotLayout()->setRowStretchFactor(1, 0.001);
    legendRow->setMargins(QMargins(5, 0, 5, 5));
    legendRow->addElement(0, 0, new QCPLayoutElement(plot));
    legendRow->addElement(0, 1, plot->legend);
    legendRow->addElement(0, 2, new QCPLayoutElement(plot));
    legendRow->setColumnStretchFactors({1, 0.001, 1});
    plot->legend->setFillOrder(QCPLegend::foColumnsFirst);
    plot->legend->setVisible(false);
}

// The marker lives on a buffered layer of its own, so moving it redraws only itself.
QCPItemStraightLine* MakeMarker(QCustomPlot* plot)
{
    plot->addLayer(MarkerLayer, plot->layer(u"main"_qs), QCustomPlot::limAbove);
    plot->layer(MarkerLayer)->setMode(QCPLayer::lmBuffered);
    auto* marker = new QCPItemStraightLine(plot);
    marker->setLayer(MarkerLayer);
    marker->setPen(QPen(MarkerColour, 1));
    marker->setSelectable(false);
    marker->setVisible(false);
    return marker;
}

// The usual distance between neighbouring keys: the median of the distances, so the gap
// between two passes does not count.
double TypicalSpacing(const std::vector<std::pair<double, int>>& keyOrder)
{
    std::vector<double> distances;
    distances.reserve(keyOrder.size());
    for (size_t i = 1; i < keyOrder.size(); ++i) {
        const double distance = keyOrder[i].first - keyOrder[i - 1].first;
        if (distance > 0)
            distances.push_back(distance);
    }
    if (distances.empty())
        return LoneRecordSeconds;
    const auto middle = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
    std::nth_element(distances.begin(), middle, distances.end());
    return *middle;
}

}  // namespace

ChannelChart::ChannelChart(QCustomPlot* plot, const RecordTables& tables, const QAbstractButton* barsButton,
                           const QAbstractButton* timeAxisButton, std::function<void(int)> showRecord)
    : plot_(plot),
      tables_(tables),
      barsButton_(barsButton),
      timeAxisButton_(timeAxisButton),
      showRecord_(std::move(showRecord)),
      categoryTicker_(new CategoryTicker),
      timeTicker_(new TimeTicker),
      barsGroup_(new QCPBarsGroup(plot)),
      marker_(MakeMarker(plot))
{
    UseAxis(false);
    plot_->xAxis->setSubTicks(false);
    plot_->xAxis->setRange(0.5, 1.5);
    barsGroup_->setSpacingType(QCPBarsGroup::stAbsolute);
    barsGroup_->setSpacing(0);
    PlaceLegendBelowPlot(plot_);
    QObject::connect(plot_, &QCustomPlot::afterReplot, plot_, [this] { replotQueued_ = false; });
}

void ChannelChart::ChartOneChannel(int k)
{
    if (tables_.Count(ChannelTable(k)) > 0)
        barChart_ = barsButton_->isChecked();
    Draw(std::array{k});
    if (channelsChosen_)
        channelsChosen_({k});
}

void ChannelChart::ChartTwoChannels(int a, int b)
{
    Draw(std::array{a, b});
    if (channelsChosen_)
        channelsChosen_({a, b});
}

void ChannelChart::ChartThreeChannels(int a, int b, int c)
{
    Draw(std::array{a, b, c});
    if (channelsChosen_)
        channelsChosen_({a, b, c});
}

void ChannelChart::Redraw()
{
    if (!seriesChannels_.isEmpty()) {
        const QVector<int> channels = seriesChannels_;
        Draw(std::span<const int>(channels.constData(), static_cast<size_t>(channels.size())));
    }
}

void ChannelChart::ShowNewRecords(bool follow)
{
    if (seriesChannels_.isEmpty() || tables_.Count(table_) == rows_)
        return;
    const QCPRange shown = plot_->xAxis->range();
    const QCPRange all = AllRecordsRange();
    const bool showedAll = shown.lower <= all.lower && shown.upper >= all.upper;
    const bool wasOnTimeAxis = onTimeAxis_;
    const QVector<int> channels = seriesChannels_;
    DrawSeries(std::span<const int>(channels.constData(), static_cast<size_t>(channels.size())));
    // The first records with a known time move the chart to the time axis, where the old span
    // means nothing.
    if (showedAll || onTimeAxis_ != wasOnTimeAxis) {
        ShowAllRecords();
        return;
    }
    const double upper = follow ? AllRecordsRange().upper : shown.upper;
    plot_->xAxis->setRange(upper - shown.size(), upper);
    FitValueAxis();
    QueueReplot();
}

double ChannelChart::StoredValue(int series, int row) const
{
    return tables_.Record(table_, row).Values[static_cast<size_t>(seriesChannels_.value(series))];
}

UtcMilliseconds ChannelChart::TimeOf(int row) const
{
    return tables_.Record(table_, row).RxTime;
}

void ChannelChart::PlaceRecords(TableKind table)
{
    const int rows = tables_.Count(table);
    bool anyTime = false;
    for (int i = 1; i <= rows && !anyTime; ++i)
        anyTime = tables_.Record(table, i).RxTime != UnknownTime;
    UseAxis(timeAxisButton_->isChecked() && anyTime);

    keys_.assign(static_cast<size_t>(rows), NoKey);
    keyOrder_.clear();
    keyOrder_.reserve(static_cast<size_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        const UtcMilliseconds time = tables_.Record(table, i).RxTime;
        if (onTimeAxis_ && time == UnknownTime)
            continue;
        const double key = onTimeAxis_ ? static_cast<double>(time) / 1000.0 : i;
        keys_[static_cast<size_t>(i - 1)] = key;
        keyOrder_.emplace_back(key, i);
    }
    // Records in the order of the table are in key order on the record axis already; a
    // SatNOGS export is read last line first, so its times run backwards.
    std::stable_sort(keyOrder_.begin(), keyOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    spacing_ = onTimeAxis_ ? TypicalSpacing(keyOrder_) : 1;
}

void ChannelChart::UseAxis(bool time)
{
    onTimeAxis_ = time;
    if (time)
        plot_->xAxis->setTicker(timeTicker_);
    else
        plot_->xAxis->setTicker(categoryTicker_);
}

void ChannelChart::Draw(std::span<const int> channels)
{
    if (!DrawSeries(channels))
        return;
    ShowAllRecords();
    showRecord_(1);
}

bool ChannelChart::DrawSeries(std::span<const int> channels)
{
    const TableKind table = ChannelTable(channels.front());
    const int rows = tables_.Count(table);
    if (rows == 0) {
        Clear();
        return false;
    }

    // A label tells the record's time of day, in every locale alike; a record whose stamp
    // could not be read as a time shows what stands there in its text.
    QVector<QString> labels(rows);
    for (int i = 0; i < rows; ++i) {
        const TelemetryRecord& record = tables_.Record(table, i + 1);
        labels[i] = record.RxTime != UnknownTime ? UtcTimeOfDayText(record.RxTime) : record.RxTimestamp().mid(11, 8);
    }
    PlaceRecords(table);

    plot_->clearPlottables();
    seriesChannels_.clear();
    table_ = table;
    const double barWidth = CategoryFill * spacing_ / static_cast<double>(channels.size());
    const bool breakAtGaps = onTimeAxis_ && !barChart_;
    for (size_t j = 0; j < channels.size(); ++j) {
        const int channel = channels[j];
        // A value that is not finite has no place on the value axis: a line leaves a gap
        // there, and no bar is drawn.
        QVector<double> keys;
        QVector<double> values;
        keys.reserve(static_cast<qsizetype>(keyOrder_.size()));
        values.reserve(static_cast<qsizetype>(keyOrder_.size()));
        double previousKey = NoKey;
        for (const auto& [key, row] : keyOrder_) {
            const double value = tables_.Record(table, row).Values[static_cast<size_t>(channel)];
            if (!std::isfinite(value) && barChart_)
                continue;
            // Across a gap a value that is not a number breaks the line, as one not finite does.
            if (breakAtGaps && key - previousKey > GapSpacings * spacing_) {
                keys.append((previousKey + key) / 2);
                values.append(std::numeric_limits<double>::quiet_NaN());
            }
            keys.append(key);
            values.append(std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN());
            previousKey = key;
        }
        const QColor& colour = SeriesColours[j];
        QCPAbstractPlottable* series = nullptr;
        if (barChart_) {
            auto* bars = new CategoryBars(plot_->xAxis, plot_->yAxis);
            bars->setData(keys, values, true);
            bars->setWidth(barWidth);
            bars->SetCategorySpacing(spacing_);
            bars->setBarsGroup(barsGroup_);
            bars->setPen(QPen(colour, BarPenWidth));
            bars->setBrush(colour);
            // Upright rectangles gain nothing from smoothing, and thousands of them cost.
            bars->setAntialiased(false);
            bars->setAntialiasedFill(false);
            series = bars;
        } else {
            auto* graph = new ColumnLines(plot_->xAxis, plot_->yAxis);
            graph->setData(keys, values, true);
            graph->setPen(QPen(colour, LinePenWidth));
            series = graph;
        }
        series->setName(ChannelCaption(channel));
        seriesChannels_.append(channel);
    }

    DrawLimitLines(channels);
    MarkLimitStates(channels);
    rows_ = rows;
    categoryTicker_->SetLabels(std::move(labels));
    const int step = CategoryTicker::StepForRows(rows);
    categoryTicker_->SetFixedStep(step);
    // Fifty labels of a time of day fit side by side only when turned upright.
    plot_->xAxis->setTickLabelRotation(!onTimeAxis_ && step > 0 ? 90 : 0);
    plot_->legend->setVisible(true);
    return true;
}

void ChannelChart::DrawLimitLines(std::span<const int> channels)
{
    for (QCPItemStraightLine* line : limitLines_)
        plot_->removeItem(line);
    limitLines_.clear();
    const ChannelLimits* limits = limits_ && channels.size() == 1 ? limits_->LimitsOf(channels.front()) : nullptr;
    if (!limits)
        return;
    for (const LimitState state :
         {LimitState::RedLow, LimitState::YellowLow, LimitState::YellowHigh, LimitState::RedHigh}) {
        const std::optional<double> value = limits->LimitOf(state);
        if (!value)
            continue;
        auto* line = new QCPItemStraightLine(plot_);
        line->point1->setCoords(0, *value);
        line->point2->setCoords(1, *value);
        line->setPen(QPen(IsRed(state) ? RedLimitBackground : YellowLimitBackground.darker(130), 1, Qt::DashLine));
        line->setSelectable(false);
        limitLines_.push_back(line);
    }
}

void ChannelChart::MarkLimitStates(std::span<const int> channels)
{
    if (!limits_ || channels.size() != 1 || !limits_->LimitsOf(channels.front()))
        return;
    const int channel = channels.front();
    // Shapes apart as well as colours, and the legend names them, so colour alone tells nothing.
    const struct {
        bool red;
        QCPScatterStyle::ScatterShape shape;
        QString name;
    } marks[] = {{false, QCPScatterStyle::ssDiamond, u"outside yellow limits"_qs},
                 {true, QCPScatterStyle::ssSquare, u"outside red limits"_qs}};
    for (const auto& mark : marks) {
        QVector<double> keys;
        QVector<double> values;
        for (const auto& [key, row] : keyOrder_) {
            const LimitState state = limits_->StateAt(channel, row);
            const double value = tables_.Record(table_, row).Values[static_cast<size_t>(channel)];
            if (state != LimitState::None && IsRed(state) == mark.red && std::isfinite(value)) {
                keys.append(key);
                values.append(value);
            }
        }
        if (keys.isEmpty())
            continue;
        const QColor fill = mark.red ? RedLimitBackground : YellowLimitBackground;
        auto* marked = new QCPGraph(plot_->xAxis, plot_->yAxis);
        marked->setData(keys, values, true);
        marked->setLineStyle(QCPGraph::lsNone);
        marked->setScatterStyle(QCPScatterStyle(mark.shape, QPen(fill.darker(170), 1), fill, LimitMarkSize));
        marked->setName(mark.name);
        marked->setSelectable(QCP::stNone);
    }
}

void ChannelChart::Clear()
{
    DrawLimitLines({});
    plot_->clearPlottables();
    seriesChannels_.clear();
    rows_ = 0;
    keys_.clear();
    keyOrder_.clear();
    UseAxis(false);
    categoryTicker_->SetLabels({});
    categoryTicker_->SetFixedStep(0);
    plot_->legend->setVisible(false);
    plot_->xAxis->setRange(0.5, 1.5);
    MarkRecord(0);
    QueueReplot();
}

int ChannelChart::RecordNearest(double key) const
{
    if (keyOrder_.empty() || !std::isfinite(key))
        return 0;
    if (!onTimeAxis_) {
        const auto row = static_cast<int>(std::lround(key));
        return row >= 1 && row <= rows_ ? row : 0;
    }
    const auto after = std::lower_bound(keyOrder_.begin(), keyOrder_.end(), key,
                                        [](const auto& entry, double k) { return entry.first < k; });
    if (after == keyOrder_.begin())
        return after->second;
    if (after == keyOrder_.end())
        return keyOrder_.back().second;
    const auto before = std::prev(after);
    return key - before->first <= after->first - key ? before->second : after->second;
}

QCPRange ChannelChart::AllRecordsRange() const
{
    if (keyOrder_.empty())
        return QCPRange(0.5, 1.5);
    // On the time axis a long span would put the first and last records on the very edges,
    // where the mouse cannot reach them: a margin of a hundredth of the span keeps them inside.
    const double span = keyOrder_.back().first - keyOrder_.front().first;
    const double margin = onTimeAxis_ ? std::max(spacing_ / 2, span / 100) : spacing_ / 2;
    return QCPRange(keyOrder_.front().first - margin, keyOrder_.back().first + margin);
}

void ChannelChart::MarkRecord(int n)
{
    markedRecord_ = n;
    const double key = n >= 1 && n <= rows_ ? keys_[static_cast<size_t>(n - 1)] : NoKey;
    marker_->setVisible(std::isfinite(key));
    if (std::isfinite(key)) {
        marker_->point1->setCoords(key, 0);
        marker_->point2->setCoords(key, 1);
    }
    // Moving the marker alone redraws its layer only; a whole redraw on its way draws it too.
    if (!replotQueued_)
        marker_->layer()->replot();
}

void ChannelChart::QueueReplot()
{
    replotQueued_ = true;
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void ChannelChart::ShowAllRecords()
{
    if (rows_ == 0)
        return;
    plot_->xAxis->setRange(AllRecordsRange());
    FitValueAxis();
    QueueReplot();
}

void ChannelChart::FitValueAxis()
{
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        const QCPPlottableInterface1D* series = plot_->plottable(i)->interface1D();
        for (int k = 0; k < series->dataCount(); ++k) {
            const double value = series->dataMainValue(k);
            if (std::isfinite(value)) {
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
            }
        }
    }
    if (lowest > highest) {
        // Nothing finite to show: a plain axis around zero.
        lowest = highest = 0;
    }
    // Bars stand on zero.
    if (barChart_) {
        lowest = std::min(lowest, 0.0);
        highest = std::max(highest, 0.0);
    }
    if (lowest == highest) {
        const double half = lowest == 0 ? 1 : std::abs(lowest) / 2;
        lowest -= half;
        highest += half;
    }
    // A little room above and below the values, but bars keep standing on zero.
    const double room = (highest - lowest) * ValueAxisRoom;
    plot_->yAxis->setRange(lowest == 0 ? 0 : lowest - room, highest == 0 ? 0 : highest + room);
}

}  // namespace skarvel
