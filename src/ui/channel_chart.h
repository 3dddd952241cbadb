#pragma once

#include "core/record_tables.h"

#include <QSharedPointer>
#include <QVector>

#include <functional>
#include <span>

class QAbstractButton;
class QCPBarsGroup;
class QCustomPlot;

namespace skarvel {

class CategoryTicker;

// Charts one, two or three channels over every record of their table, one category per
// record. Every operation that draws ends by showing record 1; a table without records
// leaves the chart empty, so it never shows what another read left.
class ChannelChart {
public:
    // barsButton chooses bars or lines for the single-channel chart; showRecord shows a
    // record number in the record view.
    ChannelChart(QCustomPlot* plot, const RecordTables& tables, const QAbstractButton* barsButton,
                 std::function<void(int)> showRecord);

    void ChartOneChannel(int k);
    void ChartTwoChannels(int a, int b);
    void ChartThreeChannels(int a, int b, int c);

    // The channels drawn, series 1 first; empty before the first chart and when cleared.
    const QVector<int>& SeriesChannels() const { return seriesChannels_; }
    int Rows() const { return rows_; }
    const CategoryTicker& Ticker() const { return *ticker_; }
    // The value of a series at a record as stored, also where it is not finite and so not drawn.
    double StoredValue(int series, int row) const;

    // Every record on the axis and the value axis fitted to the finite values.
    void ShowAllRecords();

private:
    // All series come from the table of the first channel.
    void Draw(std::span<const int> channels);
    void Clear();

    QCustomPlot* plot_;
    const RecordTables& tables_;
    const QAbstractButton* barsButton_;
    std::function<void(int)> showRecord_;
    QSharedPointer<CategoryTicker> ticker_;
    QCPBarsGroup* barsGroup_;
    QVector<int> seriesChannels_;
    TableKind table_ = TableKind::Beacon;
    // The chart type is set by the single chart only; the combined charts keep it.
    bool barChart_ = true;
    int rows_ = 0;
};

}  // namespace skarvel
