/*
 * Builds the chart frame: a stack holding the record plot and the trend plot, above a row of check
 * boxes, wired to ChannelChart, ChartInteraction and TrendChart. The record chart reads the bars
 * and time-axis boxes itself. The frame only chooses which plot the stack shows, in
 * ShowChosenChart, whenever the time-axis box toggles or an archive is set. Channel choices reach
 * the trend only while an archive is open and no TrendHold lives. The destructor removes the
 * interaction and the trend before the widgets they use go.
 */
#include "ui/chart_frame.h"

#include "ui/channel_chart.h"
#include "ui/chart_interaction.h"
#include "ui/design_units.h"
#include "ui/trend_chart.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QStackedWidget>

#include <qcustomplot.h>

namespace skarvel {

namespace {

// In a small window the chart keeps this much.
constexpr int ChartMinimumHeight = 220;
// The frame's caption is larger than the window's other texts.
constexpr double CaptionPointSize = 9.75;

}  // namespace

ChartFrame::ChartFrame(const QFont& windowFont, const RecordTables& tables, std::function<void(int)> showRecord,
                       std::function<void(int, UtcMilliseconds)> pickRecord)
{
    setObjectName(u"Frame1"_qs);
    setMinimumHeight(ChartMinimumHeight);

    // The chart takes its fonts when it is made, so it is made before the frame turns bold.
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(u"MSChart1"_qs);
    plot_->setFont(windowFont);
    plot_->setToolTip(u"graphical value"_qs);
    // The design's 4500 by 1500 twips, which TwipRect turns into the size in pixels.
    plot_->setMinimumSize(TwipRect(0, 0, 4500, 1500).size());
    plot_->setFocusPolicy(Qt::StrongFocus);
    trendPlot_ = new QCustomPlot(this);
    trendPlot_->setObjectName(u"TrendChart"_qs);
    trendPlot_->setFont(windowFont);
    // The same minimum for both plots, so switching the stack's page asks for no other room.
    trendPlot_->setMinimumSize(plot_->minimumSize());
    plots_ = new QStackedWidget(this);
    plots_->addWidget(plot_);
    plots_->addWidget(trendPlot_);

    // What the chart shows, under its right corner; a screenshot leaves the row out.
    toggles_ = new QWidget(this);
    followCheckBox_ = new QCheckBox(u"follow"_qs, toggles_);
    followCheckBox_->setObjectName(u"FollowNewest"_qs);
    followCheckBox_->setToolTip(u"Show each newly received record"_qs);
    timeAxisCheckBox_ = new QCheckBox(u"time axis"_qs, toggles_);
    timeAxisCheckBox_->setObjectName(u"TimeAxis"_qs);
    timeAxisCheckBox_->setToolTip(u"Place the records at their reception time (UTC)"_qs);
    barsCheckBox_ = new QCheckBox(u"B"_qs, toggles_);
    barsCheckBox_->setObjectName(u"Check1"_qs);
    barsCheckBox_->setChecked(true);
    stackCheckBox_ = new QCheckBox(u"stack"_qs, toggles_);
    stackCheckBox_->setObjectName(u"StackCharts"_qs);
    stackCheckBox_->setToolTip(u"Chart the next channel chosen below the others, sharing the time axis"_qs);
    // Stack applies only to the trend; ShowChosenChart shows it while the trend is current.
    stackCheckBox_->setVisible(false);
    auto* row = new QHBoxLayout(toggles_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignMargin * 2);
    row->addStretch(1);
    // In the window's font, not in the frame's bold caption.
    QFont plain = windowFont;
    plain.setBold(false);
    toggles_->setFont(plain);
    for (QCheckBox* box : {stackCheckBox_, followCheckBox_, timeAxisCheckBox_, barsCheckBox_})
        row->addWidget(box);
    // The row keeps its height when hidden, so hiding it for a screenshot leaves the chart where
    // it was.
    QSizePolicy keepRoom = toggles_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    toggles_->setSizePolicy(keepRoom);

    auto* inside = new QVBoxLayout(this);
    inside->setContentsMargins(DesignMargin, DesignMargin, DesignMargin, DesignMargin / 2);
    inside->setSpacing(0);
    inside->addWidget(plots_, 1);
    inside->addWidget(toggles_);

    QFont caption = windowFont;
    caption.setBold(true);
    caption.setPointSizeF(CaptionPointSize);
    setFont(caption);

    // The chart keeps pointers to the bars and time-axis boxes, which are children of the frame
    // and so outlive chart_.
    chart_ = std::make_unique<ChannelChart>(plot_, tables, barsCheckBox_, timeAxisCheckBox_, showRecord);
    interaction_ = new ChartInteraction(plot_, *chart_, std::move(showRecord));
    trend_ = std::make_unique<TrendChart>(trendPlot_, std::move(pickRecord));
    chart_->OnChannelsChosen([this](const QVector<int>& channels) {
        // A nonzero trendHolds_ means the window chose the channels itself, so the trend keeps its
        // charts; without an archive there is no trend to feed.
        if (archive_ && trendHolds_ == 0)
            trend_->ShowChannels(channels, stackCheckBox_->isChecked());
    });
    // Toggling the time axis swaps the record chart and the trend while an archive is open.
    connect(timeAxisCheckBox_, &QCheckBox::toggled, this, &ChartFrame::ShowChosenChart);
}

void ChartFrame::ShowArchive(std::unique_ptr<ArchiveView> archive, const TimeRange& range, const QVector<int>& channels)
{
    // The trend gets the pointer before archive_ takes ownership. A null archive gives the trend
    // no channels, and ShowChosenChart goes back to the record chart.
    trend_->SetArchive(archive.get(), range);
    archive_ = std::move(archive);
    if (archive_)
        trend_->ShowChannels(channels, false);
    ShowChosenChart();
}

bool ChartFrame::ShowsTrend() const
{
    return plots_->currentWidget() == trendPlot_;
}

bool ChartFrame::Stacking() const
{
    return stackCheckBox_->isChecked();
}

void ChartFrame::ChooseStacking(bool stack)
{
    stackCheckBox_->setChecked(stack);
}

void ChartFrame::ShowChosenChart()
{
    // For example, an open archive with the time axis ticked puts trendPlot_ on top, shows stack
    // and hides B; with no archive the record chart shows even with the box ticked.
    const bool trend = archive_ && timeAxisCheckBox_->isChecked();
    plots_->setCurrentWidget(trend ? trendPlot_ : plot_);
    stackCheckBox_->setVisible(trend);
    // Bars are the record chart's; the trend draws bands.
    barsCheckBox_->setVisible(!trend);
    // Each switch to the trend, or new archive while it shows, resets its view to the whole range.
    if (trend)
        trend_->ShowWholeRange();
}

ChartFrame::~ChartFrame()
{
    // The chart's mouse handling refers to the chart, which goes before the widgets do.
    delete interaction_;
    // The trend goes here, while its plot and the archive it reads still exist.
    trend_.reset();
}

bool ChartFrame::BarsChosen() const
{
    return barsCheckBox_->isChecked();
}

void ChartFrame::ChooseBars(bool bars)
{
    barsCheckBox_->setChecked(bars);
}

bool ChartFrame::TimeAxisChosen() const
{
    return timeAxisCheckBox_->isChecked();
}

void ChartFrame::ChooseTimeAxis(bool timeAxis)
{
    timeAxisCheckBox_->setChecked(timeAxis);
}

bool ChartFrame::Following() const
{
    return followCheckBox_->isChecked();
}

}  // namespace skarvel
