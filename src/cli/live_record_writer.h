#pragma once

#include "core/telemetry_sink.h"
#include "export/json_lines.h"

#include <QString>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace skarvel {

class RecordTables;

// The sink of a live run. Each record is written as a JSON line, flushed, once its read has
// been decoded, and the tables are then emptied again: weeks of reception keep nothing but
// two counts, and the window's 32,767-record bound never applies. Records are numbered
// within their table from the start of the run.
class LiveRecordWriter : public TelemetrySink {
public:
    // json may be null: records are only counted. name is the output as messages name it;
    // failed hears once why it could no longer be written.
    LiveRecordWriter(RecordTables& tables, std::FILE* json, QString name, std::function<void(const QString&)> failed);

    qint64 Written(TableKind table) const { return written_[static_cast<size_t>(table)]; }

    void RecordAppended(TableKind table, int count) override;
    void SelectChannelAndShow(int channel) override;

private:
    RecordTables& tables_;
    std::FILE* json_;
    QString name_;
    std::function<void(const QString&)> failed_;
    bool writable_ = true;
    JsonRecordLines lines_;
    std::string line_;  // reused, so a line costs no allocation
    // The records of the read under way, in the order they were appended.
    std::vector<std::pair<TableKind, int>> appended_;
    std::array<qint64, 2> written_{};
};

}  // namespace skarvel
