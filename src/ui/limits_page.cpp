/*
 * Shows limit checks on two tables. One lists the channels outside their limits in the record
 * shown. The other counts, per channel and state, the loaded records in that state, with the first
 * and last time. ShowRecord rebuilds the record table on every call, but rebuilds the counts table
 * only when the limits' generation differs from countsShown_, so ShowRecord must be called after
 * the limits change. The page reads state_ and limits_ by reference and never changes them.
 */
#include "ui/limits_page.h"

#include "core/program_state.h"
#include "session/table_limit_states.h"
#include "session/value_texts.h"
#include "ui/box_colours.h"
#include "ui/design_units.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace skarvel {

namespace {

// The order of this array is the order of a channel's rows in the counts table, with within limits
// first.
constexpr std::array AllStates = {LimitState::None, LimitState::YellowLow, LimitState::YellowHigh, LimitState::RedLow,
                                  LimitState::RedHigh};

QTableWidget* MakeTable(const QString& name, const QStringList& headings)
{
    // The table is made without a parent and gets one when the page's layout takes it. Cells are
    // read-only, clicks select whole rows, and the last column stretches to the table's width.
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()));
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// A cell of a state outside its limits in the value boxes' colours, text colour set as well, so
// that it reads alike in light and dark themes.
QTableWidgetItem* StateCell(const QString& text, LimitState state)
{
    auto* cell = new QTableWidgetItem(text);
    if (state != LimitState::None) {
        cell->setBackground(IsRed(state) ? RedLimitBackground : YellowLimitBackground);
        cell->setForeground(IsRed(state) ? QColor(Qt::white) : QColor(Qt::black));
    }
    return cell;
}

QString StateWords(LimitState state)
{
    return state == LimitState::None ? u"within limits"_qs : LimitStateName(state).toString();
}

QString TimeWords(UtcMilliseconds time)
{
    return time == UnknownTime ? u"unknown"_qs : UtcStampText(time);
}

}  // namespace

LimitsPage::LimitsPage(const ProgramState& state, const TableLimitStates& limits, const QString& notUsed,
                       QWidget* parent)
    : QWidget(parent),
      state_(state),
      limits_(limits),
      recordHeading_(new QLabel),
      recordTable_(MakeTable(u"LimitsInRecord"_qs, {u"Channel"_qs, u"Value"_qs, u"Limit"_qs})),
      countsTable_(
          MakeTable(u"LimitsOverRecords"_qs, {u"Channel"_qs, u"State"_qs, u"Records"_qs, u"First"_qs, u"Last"_qs}))
{
    setObjectName(u"LimitsPage"_qs);
    auto* countsHeading = new QLabel(u"Over the loaded records"_qs);
    auto* columns = new QHBoxLayout;
    auto* recordColumn = new QVBoxLayout;
    recordColumn->addWidget(recordHeading_);
    recordColumn->addWidget(recordTable_);
    auto* countsColumn = new QVBoxLayout;
    countsColumn->addWidget(countsHeading);
    countsColumn->addWidget(countsTable_);
    // The counts column gets three parts of the width to the record column's two.
    columns->addLayout(recordColumn, 2);
    columns->addLayout(countsColumn, 3);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(DesignMargin, DesignMargin, DesignMargin, DesignMargin);
    // Without limits the page says why, and where to name them.
    if (!limits_.Active()) {
        // An empty notUsed means no limits were named; any other text is the reason they were not
        // used.
        auto* why = new QLabel(notUsed.isEmpty() ? u"No limits in use: name a limits file as LIMITS in conf.ini, or "
                                                   u"give skarvel-cli --limits FILE."_qs
                                                 : u"Limits not used: "_qs + notUsed);
        why->setObjectName(u"LimitsNotUsed"_qs);
        why->setWordWrap(true);
        rows->addWidget(why);
    }
    rows->addLayout(columns);
    // Record 0 stands for no record; it fills the heading and the counts before the first record
    // is shown.
    ShowRecord(0);
}

void LimitsPage::ShowRecord(int n)
{
    recordTable_->setRowCount(0);
    if (n == 0) {
        recordHeading_->setText(u"No record shown"_qs);
    } else {
        // The values as their boxes show them, written only for a record with a channel outside.
        std::optional<std::array<std::optional<QString>, ChannelCount>> texts;
        for (int k = 0; k < ChannelCount; ++k) {
            const LimitState state = limits_.StateAt(k, n);
            if (state == LimitState::None)
                continue;
            if (!texts)
                texts = RecordBoxTexts(state_.tables, n, QLocale());
            // The value comes from the record of the channel's own table, indexed by the channel
            // number k.
            const double value = state_.tables.Record(ChannelTable(k), n).Values[static_cast<size_t>(k)];
            const int row = recordTable_->rowCount();
            recordTable_->insertRow(row);
            recordTable_->setItem(row, 0, new QTableWidgetItem(ChannelCaption(k)));
            // A channel with no box text gets an empty cell.
            recordTable_->setItem(row, 1, new QTableWidgetItem((*texts)[static_cast<size_t>(k)].value_or(QString())));
            recordTable_->setItem(row, 2, StateCell(LimitStateText(*limits_.LimitsOf(k), state, value), state));
        }
        const int outside = recordTable_->rowCount();
        // The heading counts the rows just added: 1 gives "1 channel", 3 gives "3 channels", and 0
        // gives the within-limits wording.
        recordHeading_->setText(outside == 0 ? u"Record %1: every channel within its limits"_qs.arg(n)
                                             : u"Record %1: %2 outside their limits"_qs.arg(n).arg(
                                                 outside == 1 ? u"1 channel"_qs : u"%1 channels"_qs.arg(outside)));
    }
    recordTable_->resizeColumnsToContents();
    // Counts change only with the generation, so paging through records does not rebuild them.
    if (limits_.Generation() != countsShown_)
        ShowCounts();
}

void LimitsPage::ShowCounts()
{
    countsShown_ = limits_.Generation();
    countsTable_->setRowCount(0);
    for (int k = 0; k < ChannelCount; ++k) {
        // Channels without limits get no rows. A channel with limits gets one row for each state
        // any record reached, so a state no record reached leaves no row.
        if (!limits_.LimitsOf(k))
            continue;
        for (const LimitState state : AllStates) {
            const TableLimitStates::StateSpan& span = limits_.SpanOf(k, state);
            if (span.records == 0)
                continue;
            const int row = countsTable_->rowCount();
            countsTable_->insertRow(row);
            countsTable_->setItem(row, 0, new QTableWidgetItem(ChannelCaption(k)));
            countsTable_->setItem(row, 1, StateCell(StateWords(state), state));
            auto* records = new QTableWidgetItem(QString::number(span.records));
            // Counts are right-aligned so their digits line up.
            records->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            countsTable_->setItem(row, 2, records);
            countsTable_->setItem(row, 3, new QTableWidgetItem(TimeWords(span.first)));
            countsTable_->setItem(row, 4, new QTableWidgetItem(TimeWords(span.last)));
        }
    }
    countsTable_->resizeColumnsToContents();
}

}  // namespace skarvel
