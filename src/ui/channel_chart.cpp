#include "ui/channel_chart.h"

#include "core/channel_catalogue.h"
#include "ui/category_bars.h"
#include "ui/category_ticker.h"

#include <QAbstractButton>

#include <qcustomplot.h>

#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace skarvel {

namespace {

// The single chart sets no colour of its own and keeps series 1's, which only the combined
// charts set, always to the first of these.
const std::array<QColor, 3> SeriesColours = {QColor(70, 130, 180), QColor(34, 139, 34), QColor(176, 48, 96)};

constexpr double BarPenWidth = 1;
constexpr double LinePenWidth = 2;
// Share of the value range left free above and below the values.
constexpr double ValueAxisRoom = 0.05;
// Room left between the bars of neighbouring records.
constexpr double CategoryFill = 0.8;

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

}  // namespace

ChannelChart::ChannelChart(QCustomPlot* plot, const RecordTables& tables, const QAbstractButton* barsButton,
                           std::function<void(int)> showRecord)
    : plot_(plot),
      tables_(tables),
      barsButton_(barsButton),
      showRecord_(std::move(showRecord)),
      ticker_(new CategoryTicker),
      barsGroup_(new QCPBarsGroup(plot))
{
    plot_->xAxis->setTicker(ticker_);
    plot_->xAxis->setSubTicks(false);
    plot_->xAxis->setRange(0.5, 1.5);
    barsGroup_->setSpacingType(QCPBarsGroup::stAbsolute);
    barsGroup_->setSpacing(0);
    PlaceLegendBelowPlot(plot_);
}

void ChannelChart::ChartOneChannel(int k)
{
    if (tables_.Count(ChannelTable(k)) > 0)
        barChart_ = barsButton_->isChecked();
    Draw(std::array{k});
}

void ChannelChart::ChartTwoChannels(int a, int b)
{
    Draw(std::array{a, b});
}

void ChannelChart::ChartThreeChannels(int a, int b, int c)
{
    Draw(std::array{a, b, c});
}

double ChannelChart::StoredValue(int series, int row) const
{
    return tables_.Record(table_, row).Values[static_cast<size_t>(seriesChannels_.value(series))];
}

void ChannelChart::Draw(std::span<const int> channels)
{
    const TableKind table = ChannelTable(channels.front());
    const int rows = tables_.Count(table);
    if (rows == 0) {
        Clear();
        return;
    }

    QVector<QString> labels(rows);
    std::vector<const TelemetryRecord*> records(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        records[static_cast<size_t>(i)] = &tables_.Record(table, i + 1);
        labels[i] = records[static_cast<size_t>(i)]->RxTimestamp.mid(11, 8);
    }

    plot_->clearPlottables();
    seriesChannels_.clear();
    table_ = table;
    const double barWidth = CategoryFill / static_cast<double>(channels.size());
    for (size_t j = 0; j < channels.size(); ++j) {
        const int channel = channels[j];
        // A value that is not finite has no place on the value axis: a line leaves a gap
        // there, and no bar is drawn.
        QVector<double> keys;
        QVector<double> values;
        keys.reserve(rows);
        values.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            const double value = records[static_cast<size_t>(i)]->Values[channel];
            if (!std::isfinite(value) && barChart_)
                continue;
            keys.append(i + 1);
            values.append(std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN());
        }
        const QColor& colour = SeriesColours[j];
        QCPAbstractPlottable* series = nullptr;
        if (barChart_) {
            auto* bars = new CategoryBars(plot_->xAxis, plot_->yAxis);
            bars->setData(keys, values, true);
            bars->setWidth(barWidth);
            bars->setBarsGroup(barsGroup_);
            bars->setPen(QPen(colour, BarPenWidth));
            bars->setBrush(colour);
            // Upright rectangles gain nothing from smoothing, and thousands of them cost.
            bars->setAntialiased(false);
            bars->setAntialiasedFill(false);
            series = bars;
        } else {
            auto* graph = new QCPGraph(plot_->xAxis, plot_->yAxis);
            graph->setData(keys, values, true);
            graph->setPen(QPen(colour, LinePenWidth));
            series = graph;
        }
        series->setName(ChannelCaption(channel));
        seriesChannels_.append(channel);
    }

    rows_ = rows;
    ticker_->SetLabels(std::move(labels));
    const int step = CategoryTicker::StepForRows(rows);
    ticker_->SetFixedStep(step);
    // Fifty labels of a time of day fit side by side only when turned upright.
    plot_->xAxis->setTickLabelRotation(step > 0 ? 90 : 0);
    plot_->legend->setVisible(true);
    ShowAllRecords();
    showRecord_(1);
}

void ChannelChart::Clear()
{
    plot_->clearPlottables();
    seriesChannels_.clear();
    rows_ = 0;
    ticker_->SetLabels({});
    ticker_->SetFixedStep(0);
    plot_->legend->setVisible(false);
    plot_->xAxis->setRange(0.5, 1.5);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void ChannelChart::ShowAllRecords()
{
    if (rows_ == 0)
        return;
    plot_->xAxis->setRange(0.5, rows_ + 0.5);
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
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace skarvel
