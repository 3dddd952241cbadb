#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;

namespace skarvel {

struct ProgramState;
class TableLimitStates;

// The page "Limits": the channels outside their limits in the shown record, and over the loaded
// records each channel's records per state with the earliest and latest time. Every state is
// named in words; the colours only repeat them.
class LimitsPage : public QWidget {
public:
    // notUsed: why the settings' limits file is not used, or empty.
    LimitsPage(const ProgramState& state, const TableLimitStates& limits, const QString& notUsed,
               QWidget* parent = nullptr);

    // The record the value boxes show; 0: none. The counts over the records follow when they
    // have changed since last shown.
    void ShowRecord(int n);

private:
    void ShowCounts();

    const ProgramState& state_;
    const TableLimitStates& limits_;
    QLabel* recordHeading_;
    QTableWidget* recordTable_;
    QTableWidget* countsTable_;
    quint64 countsShown_ = 0;
};

}  // namespace skarvel
