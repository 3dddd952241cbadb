#pragma once

#include "core/telemetry_sink.h"
#include "session/session.h"

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace skarvel {

class LiveJsonOutput;
class RecordTables;

// The sink of a live run. Each record is written as a JSON line once its read has been
// decoded, and the tables are then emptied again: weeks of reception keep nothing but a few
// counts, and the window's 32,767-record bound never applies. Records are numbered within
// their table from the start of the run. The live link's log lines (a frame discarded, a
// capture file full) go to the run's log; the texts made for each frame are not asked for.
class LiveRecordWriter : public TelemetrySink {
public:
    // json may be null: records are only counted. gone hears when json's reader has gone for good.
    LiveRecordWriter(RecordTables& tables, TelemetrySink& log, LiveJsonOutput* json, std::function<void()> gone);

    qint64 Written(TableKind table) const { return written_[static_cast<size_t>(table)]; }
    // Records decoded so far, written or about to be.
    qint64 Decoded() const { return decoded_; }

    void LogLine(const QString& line) override;
    bool ShowsFrameTexts() const override { return false; }
    void RecordAppended(TableKind table, int count) override;
    void SelectChannelAndShow(int channel) override;

private:
    RecordTables& tables_;
    TelemetrySink& log_;
    LiveJsonOutput* json_;
    std::function<void()> gone_;
    bool writable_ = true;
    JsonRecordLines lines_;
    std::string line_;  // reused, so a line costs no allocation
    // The records of the read under way, in the order they were appended.
    std::vector<std::pair<TableKind, int>> appended_;
    std::array<qint64, 2> written_{};
    qint64 decoded_ = 0;
};

}  // namespace skarvel
