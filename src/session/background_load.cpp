/*
 * Runs a load job on a worker thread and replays its batches on this object's thread. Start resets
 * the queue and makes a fresh replay; the worker's target posts TakeBatch here as batches go out,
 * and after the job it adds an End step and flushes. TakeBatch replays one batch, then joins the
 * worker once the replay has ended.
 */
#include "session/background_load.h"

#include <QMetaObject>

#include <type_traits>
#include <variant>

namespace skarvel {

BackgroundLoad::BackgroundLoad(ProgramState& state) : state_(state) {}

BackgroundLoad::~BackgroundLoad()
{
    Stop();
}

void BackgroundLoad::Start(Job job, Feedback& feedback)
{
    queue_.Reset();
    replay_ = std::make_unique<LoadReplay>(state_, feedback);
    worker_.reset(QThread::create([this, job = std::move(job)] {
        BatchTarget target(queue_, [this] { QMetaObject::invokeMethod(this, &BackgroundLoad::TakeBatch); });
        job(target);
        // This last step marks the replay ended, which is how TakeBatch knows to finish.
        target.Add([](LoadReplay& replay) { replay.End(); });
        target.Flush();
    }));
    worker_->start();
    emit RunningChanged(true);
}

void BackgroundLoad::Stop()
{
    if (!worker_)
        return;
    queue_.Stop();
    worker_->wait();
    Ended();
}

void BackgroundLoad::TakeBatch()
{
    // After Stop the replay is gone, so TakeBatch calls still queued do nothing.
    if (!replay_)
        return;
    std::optional<LoadBatch> batch = queue_.Pop();
    if (!batch)
        return;
    for (const LoadEvent& event : *batch) {
        std::visit(
            [this](const auto& step) {
                if constexpr (std::is_same_v<std::decay_t<decltype(step)>, DecodedEntry>)
                    replay_->Frame(step);
                else
                    step(*replay_);
            },
            event);
    }
    const bool ended = replay_->Ended();
    emit BatchStored();
    if (ended) {
        worker_->wait();
        Ended();
        emit Finished();
    }
}

void BackgroundLoad::Ended()
{
    worker_.reset();
    replay_.reset();
    emit RunningChanged(false);
}

}  // namespace skarvel
