/*
 * Replays on the window's thread the steps a worker's read queued: FileStarted opens a
 * StoringTarget for the file, Frame feeds it, and FileFinished closes it and records the file's
 * last stamp in the state.
 */
#include "session/load_replay.h"

#include "core/program_state.h"
#include "session/read_batches.h"

namespace skarvel {

Feedback& LoadReplay::Out()
{
    if (target_)
        return *target_;
    return feedback_;
}

void LoadReplay::FileStarted(const QString& path)
{
    path_ = path;
    state_.InputPath = path;
    target_.emplace(path_, state_, feedback_);
}

void LoadReplay::Reserve(int frames)
{
    if (target_)
        target_->ReserveRecords(frames);
}

void LoadReplay::Frame(const DecodedEntry& entry)
{
    // A frame arriving outside a FileStarted and FileFinished pair has no target and is dropped.
    if (!target_)
        return;
    const skarvel::Frame frame{entry.ax25, entry.time, entry.stamp, path_, std::nullopt};
    // An empty identity stands for the frame's own bytes, since the worker copies an identity only
    // when it differs from them.
    const QByteArrayView identity = entry.identity.isEmpty() ? QByteArrayView(entry.ax25) : entry.identity;
    target_->TakeFrame(frame, identity, entry.record, entry.logsObcHex);
}

void LoadReplay::FileFinished(InputKind kind, ReadOutcome outcome, const FrameStamp& stamp)
{
    state_.LastStamp = stamp;
    if (target_)
        target_->Finish();
    target_.reset();
    if (outcome == ReadOutcome::NoFrameFound)
        feedback_.InputNotRead(WrongKindProblem(path_, kind));
}

void LoadReplay::SetInputPath(const QString& path)
{
    state_.InputPath = path;
}

}  // namespace skarvel
