#pragma once

#include "core/reception_time.h"

#include <QGroupBox>
#include <QVector>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QCustomPlot;
class QStackedWidget;

namespace skarvel {

class ArchiveView;
class ChannelChart;
class ChartInteraction;
class RecordTables;
class TrendChart;
struct TimeRange;

// The chart frame (Frame1): the channel chart (MSChart1) and, under its right corner, what it
// shows: "follow", "time axis" and "B" (Check1). With an archive range open and "time axis"
// ticked, the trend of the chosen channels over the whole range takes the chart's place, and
// "stack" puts the next channel chosen into a chart of its own below the others.
class ChartFrame : public QGroupBox {
    Q_OBJECT
public:
    // The chart and its toggles take windowFont, the caption a larger bold one; showRecord
    // shows a record number in the record view.
    // pickRecord shows a record of the trend (its channel and time) in the boxes.
    ChartFrame(const QFont& windowFont, const RecordTables& tables, std::function<void(int)> showRecord,
               std::function<void(int, UtcMilliseconds)> pickRecord);
    ~ChartFrame() override;

    ChannelChart& Chart() { return *chart_; }
    TrendChart& Trend() { return *trend_; }
    // The archive range open in the tables, whose trend the frame shows on the time axis; null
    // when a file was read since.
    // The trend charts channels (as the record chart charts them).
    void ShowArchive(std::unique_ptr<ArchiveView> archive, const TimeRange& range, const QVector<int>& channels);
    ArchiveView* Archive() const { return archive_.get(); }
    // Whether the trend stands in the chart's place.
    bool ShowsTrend() const;
    bool Stacking() const;
    void ChooseStacking(bool stack);
    // While one lives, channels chosen by the window itself (a load's first channel, a record
    // picked from the trend) leave the trend's charts as they are.
    class TrendHold {
    public:
        explicit TrendHold(ChartFrame& frame) : frame_(frame) { ++frame_.trendHolds_; }
        ~TrendHold() { --frame_.trendHolds_; }
        TrendHold(const TrendHold&) = delete;
        TrendHold& operator=(const TrendHold&) = delete;

    private:
        ChartFrame& frame_;
    };
    QCustomPlot* Plot() const { return plot_; }
    // The row of toggles, left out of a screenshot.
    QWidget* Toggles() const { return toggles_; }
    const QCheckBox* BarsButton() const { return barsCheckBox_; }
    const QCheckBox* TimeAxisButton() const { return timeAxisCheckBox_; }

    // "B": bars, or lines.
    bool BarsChosen() const;
    void ChooseBars(bool bars);
    // "time axis": records at their reception time, or side by side.
    bool TimeAxisChosen() const;
    void ChooseTimeAxis(bool timeAxis);
    // "follow": the view goes with each newly received record.
    bool Following() const;

private:
    void ShowChosenChart();

    QCustomPlot* plot_ = nullptr;
    QCustomPlot* trendPlot_ = nullptr;
    QStackedWidget* plots_ = nullptr;
    QCheckBox* stackCheckBox_ = nullptr;
    QWidget* toggles_ = nullptr;
    QCheckBox* followCheckBox_ = nullptr;
    QCheckBox* timeAxisCheckBox_ = nullptr;
    QCheckBox* barsCheckBox_ = nullptr;  // Check1
    std::unique_ptr<ChannelChart> chart_;
    // The trend reads the archive: it goes first.
    std::unique_ptr<ArchiveView> archive_;
    std::unique_ptr<TrendChart> trend_;
    int trendHolds_ = 0;
    ChartInteraction* interaction_ = nullptr;
};

}  // namespace skarvel
