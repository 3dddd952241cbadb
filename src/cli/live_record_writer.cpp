#include "cli/live_record_writer.h"

#include "cli/live_json_output.h"
#include "core/record_tables.h"

namespace skarvel {

LiveRecordWriter::LiveRecordWriter(RecordTables& tables, TelemetrySink& log, LiveJsonOutput* json,
                                   std::function<void()> gone)
    : tables_(tables), log_(log), json_(json), gone_(std::move(gone))
{
}

void LiveRecordWriter::LogLine(const QString& line)
{
    log_.LogLine(line);
}

void LiveRecordWriter::RecordAppended(TableKind table, int count)
{
    // The decoder fills the record after this: it is written once the read is handled.
    appended_.emplace_back(table, count);
    ++decoded_;
}

void LiveRecordWriter::SelectChannelAndShow(int channel)
{
    (void)channel;
    for (const auto& [table, position] : appended_) {
        const qint64 number = ++written_[static_cast<size_t>(table)];
        if (!json_ || !writable_)
            continue;
        line_.clear();
        lines_.Append(line_, table, number, tables_.Record(table, position));
        if (!json_->Write(line_)) {
            writable_ = false;
            gone_();
        }
    }
    appended_.clear();
    tables_.SetCount(TableKind::Beacon, 0);
    tables_.SetCount(TableKind::Obc, 0);
}

}  // namespace skarvel
