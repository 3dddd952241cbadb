#include "ui/record_view.h"

#include "session/value_texts.h"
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
    const std::array<std::optional<QString>, ChannelCount> texts = RecordBoxTexts(state_.tables, n, QLocale());
    for (size_t channel = 0; channel < texts.size(); ++channel) {
        if (texts[channel])
            ShowWholeText(valueBoxes_[channel], *texts[channel], designFont_);
    }
    const TableKind shownTable = ChannelTable(state_.SelectedChannel);
    timestampLabel_->setText(TimestampCaption + state_.tables.Record(shownTable, n).RxTimestamp());
}

void RecordView::Clear()
{
    for (QLineEdit* box : valueBoxes_)
        ShowWholeText(box, QString(), designFont_);
    timestampLabel_->clear();
}

}  // namespace skarvel
