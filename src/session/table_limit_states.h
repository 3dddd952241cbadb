#pragma once

#include "core/limit_watch.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace skarvel {

class RecordTables;

// The limit states of the records in the tables, as the window shows them: per record and
// channel, persistence applied over each table in order. Counted afresh after a load, and
// carried on as live frames append records, which tell the changes they made.
class TableLimitStates {
public:
    // The settings' limits file and set (none: no limits); why they are not used, or empty.
    QString Load(const QString& path, const QString& set);
    bool Active() const { return limits_.has_value(); }
    // A channel's limits; null without any.
    const ChannelLimits* LimitsOf(int channel) const;

    // Every record of the tables afresh.
    void Recount(const RecordTables& tables);
    // The records appended since; the changes of state they made, in order.
    std::vector<LimitChange> Extend(const RecordTables& tables);
    // The state of a channel at a record (from 1) of its table; None beyond those counted.
    LimitState StateAt(int channel, int record) const;

    // A channel's records in one state, and the earliest and latest known reception time among
    // them (a SatNOGS export's records run backwards in time).
    struct StateSpan {
        qint64 records = 0;
        UtcMilliseconds first = UnknownTime;
        UtcMilliseconds last = UnknownTime;
    };
    // Over the records counted; all zero for a channel without limits.
    const StateSpan& SpanOf(int channel, LimitState state) const;
    // Goes up whenever records are counted or the counts start afresh: a view of the spans
    // redraws only when it changed.
    quint64 Generation() const { return generation_; }

private:
    struct Table {
        std::unique_ptr<LimitWatch> watch;
        std::vector<LimitState> states;  // record by record, the table's own channels each
        int counted = 0;
    };
    void CountFrom(const RecordTables& tables, TableKind table, std::vector<LimitChange>* changes);

    void AddToSpan(int channel, LimitState state, UtcMilliseconds time);

    std::optional<LimitSet> limits_;
    std::array<Table, 2> tables_;
    std::array<std::array<StateSpan, LimitStateCount>, ChannelCount> spans_{};
    quint64 generation_ = 0;
};

// A change of state as the log tells it: "limit: MCU Voltage is red_high at 3620 (was none)".
QString LimitChangeText(const LimitChange& change);

// A value box's tool tip for a state: "red_high: 3620 is 20 above red_high 3600".
QString LimitStateText(const ChannelLimits& limits, LimitState state, double value);

}  // namespace skarvel
