#pragma once

#include "core/channel_catalogue.h"
#include "core/program_state.h"
#include "session/table_limit_states.h"
#include "ui/channel_widgets.h"

#include <QFont>
#include <QPalette>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace skarvel {

class LimitsPage;

// Writes one record number into the 68 value boxes and the time stamp label. Channels
// 0..28 always come from the beacon table, 29..67 from the OBC table, at the same number;
// the time stamp is that of the selected channel's table.
class RecordView {
public:
    // A channel outside its limits shows it in its value box and option (colour, and the box's
    // tool tip in words); the limits page lists the record's channels outside their limits.
    RecordView(const ProgramState& state, const TableLimitStates& limits, const ChannelWidgets& channels,
               QLabel* timestampLabel, LimitsPage& limitsPage);

    // n is a record number; 0 shows nothing.
    void ShowRecord(int n);
    // Empty boxes and no time stamp, as before anything was read.
    void Clear();

private:
    // The box and option of a channel as its state at record n asks.
    void ShowLimitState(int channel, int n);

    const ProgramState& state_;
    const TableLimitStates& limits_;
    std::array<QLineEdit*, ChannelCount> valueBoxes_;
    std::array<QRadioButton*, ChannelCount> options_;
    // As designed, for channels within their limits.
    std::array<QPalette, ChannelCount> boxPalettes_;
    std::array<QPalette, ChannelCount> optionPalettes_;
    std::array<bool, ChannelCount> marked_{};  // the box shows a limit state
    QLabel* timestampLabel_;
    LimitsPage& limitsPage_;
    // Every box shows in this font when its text fits.
    QFont designFont_;
};

}  // namespace skarvel
