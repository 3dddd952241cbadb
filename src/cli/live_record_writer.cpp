#include "cli/live_record_writer.h"

#include "cli/live_json_output.h"
#include "core/program_state.h"

namespace skarvel {

LiveRecordWriter::LiveRecordWriter(ProgramState& state, Feedback& log, LiveJsonOutput* json, std::function<void()> gone)
    : state_(state), log_(log), json_(json), gone_(std::move(gone))
{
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
        const qint64 number = ++written_[static_cast<size_t>(table)];
        if (!json_ || !writable_)
            continue;
        line_.clear();
        lines_.Append(line_, table, number, state_.tables.Record(table, position));
        if (!json_->Write(line_)) {
            writable_ = false;
            gone_();
        }
    }
}

void LiveRecordWriter::LiveFramesTaken()
{
    state_.tables.SetCount(TableKind::Beacon, 0);
    state_.tables.SetCount(TableKind::Obc, 0);
}

}  // namespace skarvel
