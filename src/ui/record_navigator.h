#pragma once

#include "core/program_state.h"
#include "ui/channel_widgets.h"

class QGroupBox;
class QLineEdit;
class QScrollBar;

namespace skarvel {

class ChannelChart;
class RecordView;

// Choosing a channel and stepping through the records: the Click handler of the channel
// option buttons and the Change handler of the record scroll bar.
class RecordNavigator {
public:
    struct Widgets {
        ChannelWidgets channels;
        QGroupBox* chartFrame = nullptr;
        QScrollBar* scrollBar = nullptr;
        QLineEdit* positionText = nullptr;
    };

    RecordNavigator(ProgramState& state, const Widgets& widgets, RecordView& view, ChannelChart& chart);

    // Click handler of Option1(k); combined draws the channel's group chart, if it has one.
    void ChannelClicked(int k, bool combined);
    // Change handler of the record scroll bar.
    void ScrollChanged();
    // Shows record n with the scroll bar and the position text standing on it, so the boxes
    // never show another record than the one these name.
    void ShowRecordNumber(int n);

    // The scroll bar cannot hold a maximum below its minimum 1, so the true maximum (0 for
    // an empty table) is kept here.
    void SetScrollMaximum(int maximum);
    int ScrollMaximum() const { return scrollMaximum_; }
    // Whether the record shown is the newest of those the position text last counted, or
    // there were none: records that arrive since then are followed.
    bool StandsOnNewest() const;

private:
    void WritePositionText();

    ProgramState& state_;
    Widgets widgets_;
    RecordView& view_;
    ChannelChart& chart_;
    int scrollMaximum_;
    int countedMaximum_ = 0;  // the maximum the position text last showed
};

}  // namespace skarvel
