#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QCustomPlot;
class QMouseEvent;

namespace skarvel {

class ChannelChart;

// What the chart does under the mouse: hovering names the record, its time and values;
// the wheel zooms and dragging pans along the records only; a double-click shows them all.
// Nothing here runs while the chart is drawn.
class ChartInteraction : public QObject {
    Q_OBJECT
public:
    ChartInteraction(QCustomPlot* plot, ChannelChart& chart);

    // The hover text at a position of the plot; empty where no record is drawn.
    QString HoverText(QPoint position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepWithinRecords();
    void FollowMouse(QMouseEvent* event);

    QCustomPlot* plot_;
    ChannelChart& chart_;
};

}  // namespace skarvel
