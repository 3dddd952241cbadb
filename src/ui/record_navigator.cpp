/*
 * Keeps the channel choice, record scroll bar, position text and chart in step. A channel click
 * sets the selection, highlight, chart title and scroll range, then shows the current record.
 * Scrolling shows the record and marks it on the chart. scrollMaximum_ holds the true record
 * count, which the scroll bar cannot hold when it is 0. countedMaximum_ holds the count the
 * position text last showed, and StandsOnNewest reads it to decide whether to follow newly
 * arriving records.
 */
#include "ui/record_navigator.h"

#include "ui/box_colours.h"

#include "ui/channel_chart.h"
#include "ui/record_view.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace skarvel {

namespace {

void SetBackground(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    // An unchanged colour is skipped, so the box is not given the same palette again.
    if (palette.color(QPalette::Base) == colour)
        return;
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

}  // namespace

// Until SetScrollMaximum is called, the true maximum is whatever the scroll bar was built with.
RecordNavigator::RecordNavigator(ProgramState& state, const Widgets& widgets, RecordView& view, ChannelChart& chart)
    : state_(state), widgets_(widgets), view_(view), chart_(chart), scrollMaximum_(widgets.scrollBar->maximum())
{
}

void RecordNavigator::ChannelClicked(int k, bool combined)
{
    const ChannelWidgets& channels = widgets_.channels;
    // The selection is stored first because RecordView reads it for the box highlight and for
    // which table supplies the time stamp.
    state_.SelectedChannel = k;

    const QString unit = channels.units[k]->text();
    widgets_.chartFrame->setTitle(unit.isEmpty() ? channels.options[k]->text()
                                                 : channels.options[k]->text() + u" ("_qs + unit + u')');

    for (int i = 0; i < ChannelCount; ++i) {
        SetBackground(channels.values[i], i == k ? HighlightBackground : PlainBackground);
        if (i != k && channels.options[i]->isChecked()) {
            // The buttons' group would refuse to leave none selected.
            QButtonGroup* group = channels.options[i]->group();
            if (group)
                group->setExclusive(false);
            channels.options[i]->setChecked(false);
            if (group)
                group->setExclusive(true);
        }
    }

    // The range follows the record count of the table the clicked channel belongs to, so it
    // changes when switching between beacon and OBC channels.
    SetScrollMaximum(state_.tables.Count(ChannelTable(k)));
    WritePositionText();
    ScrollChanged();

    if (!combined) {
        chart_.ChartOneChannel(k);
        return;
    }
    // Only a group with members gets a combined chart. A group with two series draws two channels;
    // any other size draws three.
    const ChannelGroup& chartGroup = ChannelCatalogue()[static_cast<size_t>(k)].group;
    if (chartGroup.size > 0) {
        const auto series = chartGroup.Series();
        if (series.size() == 2)
            chart_.ChartTwoChannels(series[0], series[1]);
        else
            chart_.ChartThreeChannels(series[0], series[1], series[2]);
    }
}

void RecordNavigator::ScrollChanged()
{
    WritePositionText();
    // With maximum 0 the scroll bar still stands on its minimum, so no record is shown and the
    // chart is marked at 0.
    if (scrollMaximum_ > 0)
        view_.ShowRecord(widgets_.scrollBar->value());
    chart_.MarkRecord(scrollMaximum_ > 0 ? widgets_.scrollBar->value() : 0);
}

void RecordNavigator::ShowRecordNumber(int n)
{
    QScrollBar* scrollBar = widgets_.scrollBar;
    // setValue to the same value emits no change, so the handler is called directly to refresh the
    // boxes.
    if (scrollBar->value() == n)
        ScrollChanged();
    else
        scrollBar->setValue(n);  // its Change handler shows the record
}

void RecordNavigator::SetScrollMaximum(int maximum)
{
    scrollMaximum_ = maximum;
    // For example, an empty table stores 0 here while the scroll bar's maximum is raised to its
    // minimum of 1.
    widgets_.scrollBar->setMaximum(std::max(maximum, widgets_.scrollBar->minimum()));
}

bool RecordNavigator::StandsOnNewest() const
{
    // A count of 0 means there was nothing to stand on, so any arriving records are followed.
    return countedMaximum_ == 0 || widgets_.scrollBar->value() == countedMaximum_;
}

void RecordNavigator::WritePositionText()
{
    countedMaximum_ = scrollMaximum_;
    widgets_.positionText->setText(u'#' + QString::number(widgets_.scrollBar->value()) + u" / "_qs
                                   + QString::number(scrollMaximum_));
}

}  // namespace skarvel
