#pragma once

#include "session/archive_view.h"
#include "ui/trend_columns.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCPAxisRect;
class QCPErrorBars;
class QCPGraph;
class QCPMarginGroup;
class QCustomPlot;

namespace skarvel {

// Channels over an archive range, straight from the archive: up to four charts stacked on one
// time axis, so that zoom and pan move them together. Each pixel column shows the lowest and
// highest value of its span as a band with a line through it, read from the archive's minute,
// hour or day reductions as the span asks, and as single records (points) once it is narrow
// enough; where nothing was received for long, the line breaks.
class TrendChart : public QObject {
    Q_OBJECT
public:
    static constexpr int MostCharts = 4;
    // A record drawn as a point was clicked: its channel and time.
    using PickRecord = std::function<void(int channel, UtcMilliseconds time)>;

    TrendChart(QCustomPlot* plot, PickRecord pick);
    ~TrendChart() override;

    // The archive and the range the trend covers, shown whole; null takes the trend away.
    void SetArchive(ArchiveView* archive, const TimeRange& range);
    ArchiveView* Archive() const { return archive_; }
    const TimeRange& Range() const { return range_; }

    // The top chart draws these channels (one, or a combined group); with stack, they go into a
    // chart of their own below the others instead, while fewer than MostCharts are shown.
    void ShowChannels(const QVector<int>& channels, bool stack);
    const std::vector<QVector<int>>& Charts() const { return charts_; }

    // The span on the time axis, in milliseconds; setting it reads the archive again.
    TimeRange Visible() const;
    void SetVisible(UtcMilliseconds from, UtcMilliseconds to);
    void ShowWholeRange();
    // Live frames came in up to newest: the range grows to take it in and the span moves on to
    // it at the same width, once the archive holds it.
    void FollowNewest(UtcMilliseconds newest);
    // How finely the last drawing read the archive.
    TrendLevel Level() const { return level_; }
    // The drawn columns of a channel of a chart (for tests and the hover).
    const TrendColumns* ColumnsOf(int chart, int channel) const;

    // Every chart's value at the time under a position, with the time; empty off the charts.
    QString HoverText(QPoint position) const;
    // The record drawn as a point nearest a position of a chart, within a few pixels.
    std::optional<std::pair<int, UtcMilliseconds>> RecordAt(QPoint position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Series {
        int channel = 0;
        QCPGraph* line = nullptr;
        QCPErrorBars* band = nullptr;
        TrendColumns columns;
    };
    struct Chart {
        QCPAxisRect* rect = nullptr;
        std::vector<Series> series;
    };

    // The axis rects and series for charts_, the time axis kept.
    void Rebuild();
    // Reads the visible span of every series and draws it.
    void Refresh();
    void ScheduleRefresh();
    void SpanChanged(QCPAxisRect* source);
    int ChartAt(QPoint position) const;

    QCustomPlot* plot_;
    PickRecord pick_;
    ArchiveView* archive_ = nullptr;
    TimeRange range_;
    std::vector<QVector<int>> charts_;
    std::vector<Chart> drawn_;
    QCPMarginGroup* margins_ = nullptr;
    TrendLevel level_ = TrendLevel::Record;
    bool refreshQueued_ = false;
    bool syncing_ = false;
    QPoint pressedAt_;
};

}  // namespace skarvel
