#pragma once

#include "core/channel_catalogue.h"
#include "core/program_state.h"

#include <QFont>

#include <array>

class QLabel;
class QLineEdit;

namespace skarvel {

// Writes one record number into the 68 value boxes and the time stamp label. Channels
// 0..28 always come from the beacon table, 29..67 from the OBC table, at the same number;
// the time stamp is that of the selected channel's table.
class RecordView {
public:
    RecordView(const ProgramState& state, const std::array<QLineEdit*, ChannelCount>& valueBoxes,
               QLabel* timestampLabel);

    // n is a record number; 0 shows nothing.
    void ShowRecord(int n);
    // Empty boxes and no time stamp, as before anything was read.
    void Clear();

private:
    const ProgramState& state_;
    std::array<QLineEdit*, ChannelCount> valueBoxes_;
    QLabel* timestampLabel_;
    // Every box shows in this font when its text fits.
    QFont designFont_;
};

}  // namespace skarvel
