#include "ui/chart_frame.h"

#include "ui/channel_chart.h"
#include "ui/chart_interaction.h"
#include "ui/design_units.h"

#include <QBoxLayout>
#include <QCheckBox>

#include <qcustomplot.h>

namespace skarvel {

namespace {

// In a small window the chart keeps this much.
constexpr int ChartMinimumHeight = 220;
// The frame's caption is larger than the window's other texts.
constexpr double CaptionPointSize = 9.75;

}  // namespace

ChartFrame::ChartFrame(const QFont& windowFont, const RecordTables& tables, std::function<void(int)> showRecord)
{
    setObjectName(u"Frame1"_qs);
    setMinimumHeight(ChartMinimumHeight);

    // The chart takes its fonts when it is made, so it is made before the frame turns bold.
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(u"MSChart1"_qs);
    plot_->setFont(windowFont);
    plot_->setToolTip(u"graphical value"_qs);
    plot_->setMinimumSize(TwipRect(0, 0, 4500, 1500).size());
    plot_->setFocusPolicy(Qt::StrongFocus);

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
    auto* row = new QHBoxLayout(toggles_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignMargin * 2);
    row->addStretch(1);
    // In the window's font, not in the frame's bold caption.
    QFont plain = windowFont;
    plain.setBold(false);
    toggles_->setFont(plain);
    for (QCheckBox* box : {followCheckBox_, timeAxisCheckBox_, barsCheckBox_})
        row->addWidget(box);
    QSizePolicy keepRoom = toggles_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    toggles_->setSizePolicy(keepRoom);

    auto* inside = new QVBoxLayout(this);
    inside->setContentsMargins(DesignMargin, DesignMargin, DesignMargin, DesignMargin / 2);
    inside->setSpacing(0);
    inside->addWidget(plot_, 1);
    inside->addWidget(toggles_);

    QFont caption = windowFont;
    caption.setBold(true);
    caption.setPointSizeF(CaptionPointSize);
    setFont(caption);

    chart_ = std::make_unique<ChannelChart>(plot_, tables, barsCheckBox_, timeAxisCheckBox_, showRecord);
    interaction_ = new ChartInteraction(plot_, *chart_, std::move(showRecord));
}

ChartFrame::~ChartFrame()
{
    // The chart's mouse handling refers to the chart, which goes before the widgets do.
    delete interaction_;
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
