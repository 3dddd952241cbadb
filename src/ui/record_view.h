#pragma once

#include "core/channel_catalogue.h"
#include "core/record_tables.h"

#include <array>

class QLabel;
class QLineEdit;

namespace skarvel {

// Writes one record number into the 68 value boxes and the time stamp label. Channels
// 0..28 always come from the beacon table, 29..67 from the OBC table, at the same number.
class RecordView {
public:
    RecordView(const RecordTables& tables, const std::array<QLineEdit*, ChannelCount>& valueBoxes,
               QLabel* timestampLabel);

    // n is a record number; 0 shows nothing.
    void ShowRecord(int n);

private:
    const RecordTables& tables_;
    std::array<QLineEdit*, ChannelCount> valueBoxes_;
    QLabel* timestampLabel_;
};

}  // namespace skarvel
