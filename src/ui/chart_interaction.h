#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QCustomPlot;
class QMouseEvent;

namespace skarvel {

class ChannelChart;

// What the chart does under the mouse and the keyboard: hovering names the record, its time
// and values; a click shows the record in the value boxes; the wheel zooms and dragging pans
// along the records only; a double-click shows them all.
// Nothing here runs while the chart is drawn.
class ChartInteraction : public QObject {
    Q_OBJECT
public:
    using ShowRecord = std::function<void(int)>;

    ChartInteraction(QCustomPlot* plot, ChannelChart& chart, ShowRecord showRecord);

    // The record under a position of the plot; 0 where none is drawn.
    int RecordAt(QPoint position) const;
    // The hover text at a position of the plot; empty where no record is drawn.
    QString HoverText(QPoint position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepWithinRecords();
    void FollowMouse(QMouseEvent* event);
    void Released(QMouseEvent* event);

    QCustomPlot* plot_;
    ChannelChart& chart_;
    ShowRecord showRecord_;
    QPoint pressedAt_;
};

}  // namespace skarvel
