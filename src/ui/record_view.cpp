#include "ui/record_view.h"

#include "export/record_texts.h"
#include "ui/value_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace skarvel {

namespace {

const QString TimestampCaption = QStringLiteral("RX Timestamp: ");

}  // namespace

RecordView::RecordView(const ProgramState& state, const std::array<QLineEdit*, ChannelCount>& valueBoxes,
                       QLabel* timestampLabel)
    : state_(state), valueBoxes_(valueBoxes), timestampLabel_(timestampLabel), designFont_(valueBoxes[0]->font())
{
}

void RecordView::ShowRecord(int n)
{
    if (n == 0)
        return;
    const QLocale locale;
    const RecordTables& tables = state_.tables;
    const TelemetryRecord& beacon = tables.Record(TableKind::Beacon, n);
    const TelemetryRecord& obc = tables.Record(TableKind::Obc, n);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const TelemetryRecord& record = ChannelTable(channel) == TableKind::Beacon ? beacon : obc;
        if (const auto text = RecordValueUpdate(channel, record.Values[channel], locale))
            ShowWholeText(valueBoxes_[channel], *text, designFont_);
    }
    const TableKind shownTable = ChannelTable(state_.SelectedChannel);
    timestampLabel_->setText(TimestampCaption + (shownTable == TableKind::Beacon ? beacon : obc).RxTimestamp());
}

void RecordView::Clear()
{
    for (QLineEdit* box : valueBoxes_)
        ShowWholeText(box, QString(), designFont_);
    timestampLabel_->clear();
}

}  // namespace skarvel
