/*
 * Fills the value boxes for one record number from the shared tables and colours each box and its
 * option by the channel's limit state. It then passes the number on to the limits page. The
 * palettes as designed are captured at construction. marked_ tracks which channels currently show
 * a limit colour, so a return to no limit state restores them only once.
 */
#include "ui/record_view.h"

#include "session/value_texts.h"
#include "ui/box_colours.h"
#include "ui/limits_page.h"
#include "ui/value_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

namespace skarvel {

namespace {

const QString TimestampCaption = QStringLiteral("RX Timestamp: ");

}  // namespace

RecordView::RecordView(const ProgramState& state, const TableLimitStates& limits, const ChannelWidgets& channels,
                       QLabel* timestampLabel, LimitsPage& limitsPage)
    : state_(state),
      limits_(limits),
      valueBoxes_(channels.values),
      options_(channels.options),
      timestampLabel_(timestampLabel),
      limitsPage_(limitsPage),
      designFont_(channels.values[0]->font())
{
    for (size_t k = 0; k < ChannelCount; ++k) {
        boxPalettes_[k] = valueBoxes_[k]->palette();
        // A channel without an option gets a default palette. It is never applied, because each
        // use checks the option for null first.
        optionPalettes_[k] = options_[k] ? options_[k]->palette() : QPalette();
    }
}

void RecordView::ShowLimitState(int channel, int n)
{
    const auto k = static_cast<size_t>(channel);
    const LimitState state = limits_.StateAt(channel, n);
    QLineEdit* box = valueBoxes_[k];
    QRadioButton* option = options_[k];
    // An unmarked channel within its limits is left alone, so the navigator's highlight is not
    // overwritten on every record.
    if (state == LimitState::None) {
        if (!marked_[k])
            return;
        marked_[k] = false;
        // Back to the background the navigator gives it, and the text colour as designed.
        QPalette palette = box->palette();
        // The selected channel gets the highlight back, matching what the navigator set.
        palette.setColor(QPalette::Base, channel == state_.SelectedChannel ? HighlightBackground : PlainBackground);
        palette.setColor(QPalette::Text, boxPalettes_[k].color(QPalette::Text));
        box->setPalette(palette);
        if (option) {
            option->setPalette(optionPalettes_[k]);
            option->setAutoFillBackground(false);
            option->setToolTip(QString());
        }
        return;
    }
    // Set colours on both sides, background and text, so that they read alike in light and
    // dark desktop themes; the tool tip says it in words.
    const bool red = IsRed(state);
    // A red state gets white text and a yellow state black text, giving contrast against each
    // background colour.
    const QColor background = red ? RedLimitBackground : YellowLimitBackground;
    const QColor text = red ? QColor(Qt::white) : QColor(Qt::black);
    marked_[k] = true;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    box->setPalette(palette);
    // The value is looked up in the channel's own table at the same record number, for the tool
    // tip's wording.
    const double value = state_.tables.Record(ChannelTable(channel), n).Values[k];
    const QString words = LimitStateText(*limits_.LimitsOf(channel), state, value);
    box->setToolTip(box->toolTip().isEmpty() ? words : box->toolTip() + u'\n' + words);
    if (option) {
        QPalette marked = optionPalettes_[k];
        marked.setColor(option->backgroundRole(), background);
        marked.setColor(option->foregroundRole(), text);
        option->setPalette(marked);
        // Without automatic background fill the option would not paint the background colour set
        // in its palette.
        option->setAutoFillBackground(true);
        option->setToolTip(words);
    }
}

void RecordView::ShowRecord(int n)
{
    // Record 0 stands for no record; the boxes keep what they show.
    if (n == 0)
        return;
    const std::array<std::optional<QString>, ChannelCount> texts = RecordBoxTexts(state_.tables, n, QLocale());
    for (size_t channel = 0; channel < texts.size(); ++channel) {
        // A channel with no text for n keeps its box text and limit colours as they were.
        if (texts[channel]) {
            ShowWholeText(valueBoxes_[channel], *texts[channel], designFont_);
            ShowLimitState(static_cast<int>(channel), n);
        }
    }
    const TableKind shownTable = ChannelTable(state_.SelectedChannel);
    // The time stamp comes from the selected channel's table, even when other boxes show values
    // from the other table.
    timestampLabel_->setText(TimestampCaption + state_.tables.Record(shownTable, n).RxTimestamp());
    limitsPage_.ShowRecord(n);
}

void RecordView::Clear()
{
    for (size_t k = 0; k < ChannelCount; ++k) {
        ShowWholeText(valueBoxes_[k], QString(), designFont_);
        // Each channel's limit colouring is set from its state at record 0, along with the emptied
        // text.
        ShowLimitState(static_cast<int>(k), 0);
    }
    timestampLabel_->clear();
    limitsPage_.ShowRecord(0);
}

}  // namespace skarvel
