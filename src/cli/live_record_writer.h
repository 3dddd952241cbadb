#pragma once

#include "core/feedback.h"
#include "core/limit_watch.h"
#include "core/record_streams.h"
#include "session/session.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skarvel {

class LiveJsonOutput;
struct ProgramState;

// The feedback of a live run and the subscriber to its table stream. Each record is written as a
// JSON line once complete, and the tables are emptied again once the frames of a read of the link
// are taken: weeks of reception keep nothing but a few counts, and the window's 32,767-record
// bound never applies. Records are numbered within their table from the start of the run. The
// live link's log lines (a frame discarded, a capture file full) go to the run's log; the texts
// made for each frame are not asked for.
class LiveRecordWriter : public Feedback, private TableSubscriber {
public:
    // Subscribes to the state's table stream for its life. json may be null: records are only
    // counted. gone hears when json's reader has gone for good. With limits, the lines tell the
    // channels outside them, and each change of a channel's state is logged and told to changed.
    using LimitChanged = std::function<void(const LimitChange&)>;
    LiveRecordWriter(ProgramState& state, Feedback& log, LiveJsonOutput* json, std::function<void()> gone,
                     const LimitSet* limits = nullptr, LimitChanged changed = {});
    ~LiveRecordWriter() override;
    LiveRecordWriter(const LiveRecordWriter&) = delete;
    LiveRecordWriter& operator=(const LiveRecordWriter&) = delete;

    qint64 Written(TableKind table) const { return written_[static_cast<size_t>(table)]; }
    // Records decoded so far, all of them written.
    qint64 Decoded() const { return decoded_; }

    void LogLine(const QString& line) override;
    bool ShowsFrameTexts() const override { return false; }

private:
    void RecordsComplete(TableKind table, int first, int last) override;
    void LiveFramesTaken() override;
    void TakeLimits(TableKind table, const TelemetryRecord& record);

    ProgramState& state_;
    Feedback& log_;
    LiveJsonOutput* json_;
    std::function<void()> gone_;
    bool writable_ = true;
    JsonRecordLines lines_;
    std::optional<LimitWatch> limits_;
    LimitChanged changed_;
    std::vector<LimitChange> changes_;
    std::string line_;  // reused, so a line costs no allocation
    std::array<qint64, 2> written_{};
    qint64 decoded_ = 0;
};

}  // namespace skarvel
