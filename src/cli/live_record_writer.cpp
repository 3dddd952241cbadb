/*
 * Numbers each completed table record, passes it through an optional LimitWatch (logging every
 * state change and handing it to changed_), and appends it as a JSON line to the output. It
 * subscribes to the state's table stream in the constructor and unsubscribes in the destructor.
 * When live frames are taken, it empties the beacon and OBC tables.
 */
#include "cli/live_record_writer.h"

#include "cli/live_json_output.h"
#include "core/program_state.h"
#include "session/table_limit_states.h"

namespace skarvel {

LiveRecordWriter::LiveRecordWriter(ProgramState& state, Feedback& log, LiveJsonOutput* json, std::function<void()> gone,
                                   const LimitSet* limits, LimitChanged changed)
    : state_(state), log_(log), json_(json), gone_(std::move(gone)), changed_(std::move(changed))
{
    if (limits)
        limits_.emplace(*limits);
    state_.streams.Subscribe(static_cast<TableSubscriber&>(*this));
}

LiveRecordWriter::~LiveRecordWriter()
{
    state_.streams.Unsubscribe(static_cast<const TableSubscriber&>(*this));
}

void LiveRecordWriter::LogLine(const QString& line)
{
    log_.LogLine(line);
}

void LiveRecordWriter::RecordsComplete(TableKind table, int first, int last)
{
    for (int position = first; position <= last; ++position) {
        ++decoded_;
        // The pre-increment makes the first record of each table number 1.
        const qint64 number = ++written_[static_cast<size_t>(table)];
        const TelemetryRecord record = state_.tables.Record(table, position);
        // Limits are checked before the writability test, so limit changes are still logged
        // without JSON output or after its reader has gone.
        if (limits_)
            TakeLimits(table, record);
        if (!json_ || !writable_)
            continue;
        line_.clear();
        lines_.Append(line_, table, number, record, limits_ ? &*limits_ : nullptr);
        if (!json_->Write(line_)) {
            // Clearing writable_ stops all later writes, so gone_ is called only once.
            writable_ = false;
            gone_();
        }
    }
}

void LiveRecordWriter::TakeLimits(TableKind table, const TelemetryRecord& record)
{
    changes_.clear();
    limits_->Take(table, record, &changes_);
    for (const LimitChange& change : changes_) {
        log_.LogLine(LimitChangeText(change));
        if (changed_)
            changed_(change);
    }
}

void LiveRecordWriter::LiveFramesTaken()
{
    // written_ is not reset here, so record numbers keep rising across each emptying.
    state_.tables.SetCount(TableKind::Beacon, 0);
    state_.tables.SetCount(TableKind::Obc, 0);
}

}  // namespace skarvel
