#include "ui/record_view.h"

#include "export/record_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace skarvel {

RecordView::RecordView(const RecordTables& tables, const std::array<QLineEdit*, ChannelCount>& valueBoxes,
                       QLabel* timestampLabel)
    : tables_(tables), valueBoxes_(valueBoxes), timestampLabel_(timestampLabel)
{
}

void RecordView::ShowRecord(int n)
{
    if (n == 0)
        return;
    const QLocale locale;
    const TelemetryRecord& beacon = tables_.Record(TableKind::Beacon, n);
    const TelemetryRecord& obc = tables_.Record(TableKind::Obc, n);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const TelemetryRecord& record = ChannelTable(channel) == TableKind::Beacon ? beacon : obc;
        if (const auto text = RecordValueUpdate(channel, record.Values[channel], locale)) {
            QLineEdit* box = valueBoxes_[channel];
            box->setText(*text);
            // A long number shows its leading digits, not its tail.
            box->setCursorPosition(0);
        }
    }
    timestampLabel_->setText(u"RX Timestamp: "_qs + obc.RxTimestamp);
}

}  // namespace skarvel
