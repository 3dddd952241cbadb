/*
 * Brackets one file read. The constructor saves the state's ReadInProgress flag before setting it,
 * and the destructor puts the saved value back. Finish reports the frames counted by
 * FrameNotStored, then ends the busy pointer, the stream's load and the progress bar. OutcomeOf
 * classifies a read, and ReserveRecords grows both tables ahead of one.
 */
#include "inputs/read_session.h"

#include "core/feedback.h"
#include "core/program_state.h"

#include <algorithm>

namespace skarvel {

ReadSession::ReadSession(const QString& path, ProgramState& state, Feedback& sink)
    : path_(path), state_(state), sink_(sink), previousReadInProgress_(state.ReadInProgress)
{
    state_.ReadInProgress = true;
}

ReadSession::~ReadSession()
{
    state_.ReadInProgress = previousReadInProgress_;
}

void ReadSession::Finish()
{
    if (notStored_ > 0)
        sink_.LogLine(QStringLiteral("frames not stored (table full): %1").arg(notStored_));
    sink_.SetBusy(false);
    // path_ is a reference, so the caller's path must outlive the session.
    state_.streams.LoadFinished(path_);
    sink_.SetProgressVisible(false);
}

ReadOutcome OutcomeOf(const QString& problem, qint64 size, int frames)
{
    if (!problem.isEmpty())
        return ReadOutcome::Reported;
    if (size == 0)
        return ReadOutcome::Empty;
    return frames > 0 ? ReadOutcome::FramesFound : ReadOutcome::NoFrameFound;
}

void ReserveRecords(ProgramState& state, int frames)
{
    if (frames <= 0)
        return;
    // At least doubling, so many small files read one after another do not copy the
    // table once per file.
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const int count = state.tables.Count(table);
        // Example: 100 records and 30 frames reserve max(130, 200) = 200, capped at RecordLimit.
        state.tables.Reserve(table, std::min(std::max(count + frames, 2 * count), RecordLimit));
    }
}

}  // namespace skarvel
