#pragma once

#include "core/record_tables.h"

#include <QSharedPointer>
#include <QVector>

#include <span>

class QAbstractButton;
class QCPBarsGroup;
class QCustomPlot;

namespace skarvel {

class CategoryTicker;
class RecordView;

// Charts one, two or three channels over every record of their table, one category per
// record. Every operation that draws ends by showing record 1.
class ChannelChart {
public:
    // barsButton chooses bars or lines for the single-channel chart.
    ChannelChart(QCustomPlot* plot, const RecordTables& tables, const QAbstractButton* barsButton, RecordView& view);

    void ChartOneChannel(int k);
    void ChartTwoChannels(int a, int b);
    void ChartThreeChannels(int a, int b, int c);

    // The channels drawn, series 1 first; empty before the first chart.
    const QVector<int>& SeriesChannels() const { return seriesChannels_; }
    bool IsBarChart() const { return barChart_; }
    int Rows() const { return rows_; }
    const CategoryTicker& Ticker() const { return *ticker_; }

    // Every record on the axis and the value axis fitted to them.
    void ShowAllRecords();

private:
    // All series come from the table of the first channel.
    void Draw(std::span<const int> channels);

    QCustomPlot* plot_;
    const RecordTables& tables_;
    const QAbstractButton* barsButton_;
    RecordView& view_;
    QSharedPointer<CategoryTicker> ticker_;
    QCPBarsGroup* barsGroup_;
    QVector<int> seriesChannels_;
    // The chart type is set by the single chart only; the combined charts keep it.
    bool barChart_ = true;
    int rows_ = 0;
};

}  // namespace skarvel
