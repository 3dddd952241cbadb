#include "cli/live_record_writer.h"

#include "core/record_tables.h"

#include <cerrno>
#include <cstring>

namespace skarvel {

LiveRecordWriter::LiveRecordWriter(RecordTables& tables, std::FILE* json, QString name,
                                   std::function<void(const QString&)> failed)
    : tables_(tables), json_(json), name_(std::move(name)), failed_(std::move(failed))
{
}

void LiveRecordWriter::RecordAppended(TableKind table, int count)
{
    // The decoder fills the record after this: it is written once the read is handled.
    appended_.emplace_back(table, count);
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
        errno = 0;
        if (std::fwrite(line_.data(), 1, line_.size(), json_) != line_.size() || std::fflush(json_) != 0) {
            writable_ = false;
            failed_(name_ + QStringLiteral(" could not be written: ") + QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    appended_.clear();
    tables_.SetCount(TableKind::Beacon, 0);
    tables_.SetCount(TableKind::Obc, 0);
}

}  // namespace skarvel
