#include "ui/window_sink.h"

#include "core/program_state.h"
#include "session/table_limit_states.h"
#include "ui/channel_chart.h"
#include "ui/channel_grid.h"
#include "ui/chart_frame.h"
#include "ui/log_pane.h"
#include "ui/record_navigator.h"
#include "ui/trend_chart.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>

#include <algorithm>

namespace skarvel {

WindowSink::WindowSink(const Parts& parts) : parts_(parts)
{
    parts_.state.streams.Subscribe(static_cast<FrameSubscriber&>(*this));
    parts_.state.streams.Subscribe(static_cast<TableSubscriber&>(*this));
}

WindowSink::~WindowSink()
{
    parts_.state.streams.Unsubscribe(static_cast<const FrameSubscriber&>(*this));
    parts_.state.streams.Unsubscribe(static_cast<const TableSubscriber&>(*this));
}

void WindowSink::LogLine(const QString& line)
{
    parts_.log.Append(line);
}

void WindowSink::SetStatus(const QString& text)
{
    // A text longer than the line shows its start, where the count or the file name stands;
    // the whole of it is the line's tool tip.
    parts_.statusLine->setText(text);
    parts_.statusLine->setCursorPosition(0);
    parts_.statusLine->setToolTip(text);
}

void WindowSink::SetCounterText(const QString& text)
{
    parts_.positionText->setText(text);
}

void WindowSink::SetProgressVisible(bool visible)
{
    parts_.progressBar->setVisible(visible);
}

void WindowSink::SetProgressMaximum(int maximum)
{
    parts_.progressBar->setMaximum(maximum);
}

void WindowSink::SetProgressValue(int value)
{
    parts_.progressBar->setValue(value);
}

void WindowSink::SetBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void WindowSink::ShowAddressLine(const QString& line)
{
    parts_.addressLine->setText(line);
}

void WindowSink::FrameDecoded(const DecodedFrame& decoded)
{
    if (decoded.outcome == StoreOutcome::Stored)
        ShowAddressLine(AddressLine(decoded.frame.ax25));
}

void WindowSink::RecordsComplete(TableKind table, int first, int last)
{
    Q_UNUSED(table);
    Q_UNUSED(first);
    parts_.navigator.SetScrollMaximum(last);
}

void WindowSink::LoadFinished(const QString& source)
{
    Q_UNUSED(source);
    parts_.limits.Recount(parts_.state.tables);
    SelectChannelAndShow(1);
}

void WindowSink::LiveFramesTaken()
{
    // A change of a channel's limit state is told as it happens.
    for (const LimitChange& change : parts_.limits.Extend(parts_.state.tables)) {
        const QString line = LimitChangeText(change);
        LogLine(line);
        SetStatus(line);
    }
    ShowLiveRecords(parts_.state.SelectedChannel);
}

void WindowSink::SelectChannelAndShow(int channel)
{
    parts_.grid.Tick(channel);
    parts_.navigator.ChannelClicked(channel, false);
    parts_.navigator.ScrollChanged();
}

void WindowSink::ShowLiveRecords(int channel)
{
    // Standing on the newest record, or with "follow" ticked, the view goes with each new
    // record; elsewhere it stays on the record the user chose. The chart keeps its zoom and
    // pan, and "follow" moves its span along.
    const bool follow = parts_.chartFrame.Following();
    const bool showNewest = follow || parts_.navigator.StandsOnNewest();
    const int shown = parts_.recordScrollBar->value();
    const TableKind table = ChannelTable(channel);
    ChannelChart& chart = parts_.chartFrame.Chart();
    if (chart.Charts(table)) {
        parts_.navigator.SetScrollMaximum(parts_.state.tables.Count(table));
        chart.ShowNewRecords(follow);
    } else {
        SelectChannelAndShow(channel);
    }
    const int newest = parts_.navigator.ScrollMaximum();
    parts_.navigator.ShowRecordNumber(showNewest ? newest : std::min(shown, newest));
    // The trend of an archive range follows as the record chart does, once the archive has them.
    if (follow && parts_.chartFrame.ShowsTrend()) {
        const RecordTables& tables = parts_.state.tables;
        parts_.chartFrame.Trend().FollowNewest(tables.Record(table, tables.Count(table)).RxTime);
    }
}

}  // namespace skarvel
