#pragma once

#include <QGroupBox>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QCustomPlot;

namespace skarvel {

class ChannelChart;
class ChartInteraction;
class RecordTables;

// The chart frame (Frame1): the channel chart (MSChart1) and, under its right corner, what it
// shows: "follow", "time axis" and "B" (Check1).
class ChartFrame : public QGroupBox {
    Q_OBJECT
public:
    // The chart and its toggles take windowFont, the caption a larger bold one; showRecord
    // shows a record number in the record view.
    ChartFrame(const QFont& windowFont, const RecordTables& tables, std::function<void(int)> showRecord);
    ~ChartFrame() override;

    ChannelChart& Chart() { return *chart_; }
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
    QCustomPlot* plot_ = nullptr;
    QWidget* toggles_ = nullptr;
    QCheckBox* followCheckBox_ = nullptr;
    QCheckBox* timeAxisCheckBox_ = nullptr;
    QCheckBox* barsCheckBox_ = nullptr;  // Check1
    std::unique_ptr<ChannelChart> chart_;
    ChartInteraction* interaction_ = nullptr;
};

}  // namespace skarvel
