/*
 * Keeps, for the beacon and OBC tables, the limit state of every channel of every record, and for
 * each channel and state a span: how many records held it and their first and last receive time.
 * Load sets the limits, Recount starts over, and Extend counts only records added since the last
 * call, returning the limit changes seen. A table found shorter than counted is taken as emptied
 * and counted afresh. generation_ rises whenever what is counted changes.
 */
#include "session/table_limit_states.h"

#include "core/record_tables.h"
#include "session/limits_reading.h"

#include <algorithm>
#include <cmath>

namespace skarvel {

namespace {

size_t IndexOf(TableKind table)
{
    return table == TableKind::Beacon ? 0 : 1;
}

}  // namespace

QString TableLimitStates::Load(const QString& path, const QString& set)
{
    // Old limits go first, so an empty path or a failing file leaves no limits and Extend counts
    // nothing.
    limits_.reset();
    if (path.isEmpty())
        return {};
    QString problem;
    limits_ = ReadLimitsFile(path, set, problem);
    return problem;
}

const ChannelLimits* TableLimitStates::LimitsOf(int channel) const
{
    if (!limits_ || !(*limits_)[static_cast<size_t>(channel)])
        return nullptr;
    return &*(*limits_)[static_cast<size_t>(channel)];
}

void TableLimitStates::Recount(const RecordTables& tables)
{
    for (Table& table : tables_)
        table = Table{};
    // Every channel's spans are reset, and the generation rises even when nothing is counted
    // after.
    spans_ = {};
    ++generation_;
    Extend(tables);
}

std::vector<LimitChange> TableLimitStates::Extend(const RecordTables& tables)
{
    std::vector<LimitChange> changes;
    if (!limits_)
        return changes;
    for (TableKind table : {TableKind::Beacon, TableKind::Obc})
        CountFrom(tables, table, &changes);
    return changes;
}

void TableLimitStates::CountFrom(const RecordTables& tables, TableKind kind, std::vector<LimitChange>* changes)
{
    Table& table = tables_[IndexOf(kind)];
    const TableChannels channels = ChannelsOf(kind);
    // Any change of count, growth or shrink, raises the generation.
    if (tables.Count(kind) != table.counted)
        ++generation_;
    // Fewer records than counted: the tables were emptied, and their records are others now.
    if (tables.Count(kind) < table.counted) {
        table = Table{};
        // Only this table's channels lose their spans; the other table's stay.
        for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k)
            spans_[static_cast<size_t>(k)] = {};
    }
    // The watch is made once per fresh table, so its state carries across Extend calls but not
    // across an emptying.
    if (!table.watch)
        table.watch = std::make_unique<LimitWatch>(*limits_);
    table.states.reserve(static_cast<size_t>(tables.Count(kind) * channels.count));
    for (int n = table.counted + 1; n <= tables.Count(kind); ++n) {
        const TelemetryRecord& record = tables.Record(kind, n);
        // Take feeds the record to the watch and appends any changes it sees; Recount drops the
        // vector Extend returns.
        table.watch->Take(kind, record, changes);
        for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k) {
            const LimitState state = table.watch->StateOf(k);
            table.states.push_back(state);
            // States are stored for every channel of the table, spans only for channels that have
            // limits.
            if (LimitsOf(k))
                AddToSpan(k, state, record.RxTime);
        }
    }
    table.counted = tables.Count(kind);
}

LimitState TableLimitStates::StateAt(int channel, int record) const
{
    const TableKind kind = ChannelTable(channel);
    const Table& table = tables_[IndexOf(kind)];
    // Records are 1-based; outside 1..counted gives None, also for records appended but not yet
    // counted.
    if (record < 1 || record > table.counted)
        return LimitState::None;
    const TableChannels channels = ChannelsOf(kind);
    // States are stored record by record: with 10 channels from channel 5, record 3's channel 7 is
    // at 2*10 + 2 = 22.
    return table.states[static_cast<size_t>((record - 1) * channels.count + channel - channels.firstChannel)];
}

const TableLimitStates::StateSpan& TableLimitStates::SpanOf(int channel, LimitState state) const
{
    return spans_[static_cast<size_t>(channel)][static_cast<size_t>(state)];
}

void TableLimitStates::AddToSpan(int channel, LimitState state, UtcMilliseconds time)
{
    StateSpan& span = spans_[static_cast<size_t>(channel)][static_cast<size_t>(state)];
    ++span.records;
    // A record without receive time counts but widens neither end of the span.
    if (time == UnknownTime)
        return;
    span.first = span.first == UnknownTime ? time : std::min(span.first, time);
    span.last = span.last == UnknownTime ? time : std::max(span.last, time);
}

QString LimitChangeText(const LimitChange& change)
{
    // The value is given with 17 significant digits, enough to show a double exactly.
    return QStringLiteral("limit: %1 is %2 at %3 (was %4)")
        .arg(ChannelCaption(change.channel), LimitStateName(change.to))
        .arg(change.value, 0, 'g', 17)
        .arg(LimitStateName(change.from));
}

QString LimitStateText(const ChannelLimits& limits, LimitState state, double value)
{
    const std::optional<double> limit = limits.LimitOf(state);
    const QString name = LimitStateName(state).toString();
    if (!limit)
        return name;
    const bool low = state == LimitState::RedLow || state == LimitState::YellowLow;
    // How far the value lies past the limit, positive outside: a high limit of 10 and a value of
    // 12 give 2.
    const double by = low ? *limit - value : value - *limit;
    // With persistence the record's own value may be back inside while the state holds.
    if (by <= 0)
        return QStringLiteral("%1 (held by persistence): %2 is inside %1 %3").arg(name).arg(value).arg(*limit);
    return QStringLiteral("%1: %2 is %3 %4 %1 %5")
        .arg(name)
        .arg(value)
        .arg(by)
        .arg(low ? QStringLiteral("below") : QStringLiteral("above"))
        .arg(*limit);
}

}  // namespace skarvel
