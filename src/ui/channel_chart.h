#pragma once

#include "core/record_tables.h"

#include <QSharedPointer>
#include <QVector>

#include <functional>
#include <span>
#include <utility>
#include <vector>

class QAbstractButton;
class QCPBarsGroup;
class QCPItemStraightLine;
class QCPRange;
class QCustomPlot;

namespace skarvel {

class CategoryTicker;
class TableLimitStates;
class TimeTicker;

// Charts one, two or three channels over every record of their table: one category per
// record, or, on the time axis, each record at its reception time. Every operation that draws
// ends by showing record 1, apart from taking in newly received records; a table without
// records leaves the chart empty, so it never shows what another read left.
class ChannelChart {
public:
    // The buttons choose bars or lines for the single-channel chart, and the record or the
    // time axis; showRecord shows a record number in the record view.
    ChannelChart(QCustomPlot* plot, const RecordTables& tables, const QAbstractButton* barsButton,
                 const QAbstractButton* timeAxisButton, std::function<void(int)> showRecord);

    void ChartOneChannel(int k);
    void ChartTwoChannels(int a, int b);
    void ChartThreeChannels(int a, int b, int c);
    // The limits whose lines a single channel's chart draws; null: none.
    void SetLimits(const TableLimitStates* limits) { limits_ = limits; }
    // Tells each choice of channels to chart (one, or a combined group), drawn or not.
    void OnChannelsChosen(std::function<void(const QVector<int>&)> chosen) { channelsChosen_ = std::move(chosen); }
    // The channels of the chart again, on the axis the time button now asks for.
    void Redraw();
    // Whether the chart draws channels of that table.
    bool Charts(TableKind table) const { return !seriesChannels_.isEmpty() && table_ == table; }
    // Takes in records appended to the chart's table since it was drawn, keeping the span the
    // user zoomed and panned to; follow moves the span on to the newest record at the same
    // width. A chart showing all records goes on showing them all.
    void ShowNewRecords(bool follow);

    // The channels drawn, series 1 first; empty before the first chart and when cleared. The
    // chart's first plottables are their series.
    const QVector<int>& SeriesChannels() const { return seriesChannels_; }
    int Rows() const { return rows_; }
    const CategoryTicker& Ticker() const { return *categoryTicker_; }
    // Whether the records stand at their reception times: the time box is ticked and some
    // record of the table has a known time. Records without one are left out there.
    bool OnTimeAxis() const { return onTimeAxis_; }
    // The value of a series at a record as stored, also where it is not finite and so not drawn.
    double StoredValue(int series, int row) const;
    // The reception time of a record of the chart's table.
    UtcMilliseconds TimeOf(int row) const;

    // The record drawn nearest to a key of the axis; 0 when none is drawn.
    int RecordNearest(double key) const;
    // The keys from the first to the last record, with half a record's room at either end.
    QCPRange AllRecordsRange() const;
    // A thin line across the chart at the record the value boxes show.
    void MarkRecord(int n);
    int MarkedRecord() const { return markedRecord_; }

    // Every record on the axis and the value axis fitted to the finite values.
    void ShowAllRecords();

private:
    // All series come from the table of the first channel.
    void Draw(std::span<const int> channels);
    // The series alone, the axes' ranges as they were; false when the table has no records.
    bool DrawSeries(std::span<const int> channels);
    // The value axis fitted to the finite values of every record.
    void FitValueAxis();
    void Clear();
    void PlaceRecords(TableKind table);
    void UseAxis(bool time);
    void QueueReplot();
    // Dashed lines across the chart at the limits of a lone channel.
    void DrawLimitLines(std::span<const int> channels);
    // A lone channel's records outside its limits marked on their values, yellow and red apart,
    // after the series, which stay the first plottables.
    void MarkLimitStates(std::span<const int> channels);

    QCustomPlot* plot_;
    const RecordTables& tables_;
    const QAbstractButton* barsButton_;
    const QAbstractButton* timeAxisButton_;
    std::function<void(int)> showRecord_;
    std::function<void(const QVector<int>&)> channelsChosen_;
    const TableLimitStates* limits_ = nullptr;
    std::vector<QCPItemStraightLine*> limitLines_;
    QSharedPointer<CategoryTicker> categoryTicker_;
    QSharedPointer<TimeTicker> timeTicker_;
    QCPBarsGroup* barsGroup_;
    QCPItemStraightLine* marker_;
    QVector<int> seriesChannels_;
    TableKind table_ = TableKind::Beacon;
    // The chart type is set by the single chart only; the combined charts keep it.
    bool barChart_ = true;
    bool onTimeAxis_ = false;
    int rows_ = 0;
    int markedRecord_ = 0;
    bool replotQueued_ = false;
    // Key of each record 1..rows_ (its index + 1 on the record axis, its reception time in
    // seconds on the time axis), and the drawn records as (key, record) in key order.
    std::vector<double> keys_;
    std::vector<std::pair<double, int>> keyOrder_;
    double spacing_ = 1;
};

}  // namespace skarvel
