/*
 * Carries a load from the worker to the window's thread: BatchTarget turns each ReadTarget call
 * into an event of a batch and pushes the batch every BatchFrames frames or on Flush, and the
 * window's thread pops batches to replay through LoadReplay. The queue holds at most Capacity
 * batches, so Push blocks the worker until Pop makes room or Stop releases it.
 */
#include "session/read_batches.h"

#include "session/load_replay.h"

#include <utility>

namespace skarvel {

bool BatchQueue::Push(LoadBatch&& batch)
{
    std::unique_lock lock(mutex_);
    // The wait ends on room or on Stop; a stopped queue refuses the batch even when room was made.
    space_.wait(lock, [this] { return stopped_ || batches_.size() < Capacity; });
    if (stopped_)
        return false;
    batches_.push_back(std::move(batch));
    return true;
}

std::optional<LoadBatch> BatchQueue::Pop()
{
    std::optional<LoadBatch> batch;
    {
        const std::lock_guard lock(mutex_);
        if (batches_.empty())
            return batch;
        batch = std::move(batches_.front());
        batches_.pop_front();
    }
    // Notified after the lock is released, so the woken Push can take the lock at once.
    space_.notify_one();
    return batch;
}

void BatchQueue::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        batches_.clear();
    }
    space_.notify_all();
}

bool BatchQueue::Stopped() const
{
    const std::lock_guard lock(mutex_);
    return stopped_;
}

void BatchQueue::Reset()
{
    const std::lock_guard lock(mutex_);
    stopped_ = false;
    batches_.clear();
}

BatchTarget::BatchTarget(BatchQueue& queue, std::function<void()> ready) : queue_(queue), ready_(std::move(ready)) {}

void BatchTarget::Add(std::function<void(LoadReplay&)> step)
{
    batch_.emplace_back(std::move(step));
}

void BatchTarget::Flush()
{
    if (batch_.empty())
        return;
    frames_ = 0;
    // exchange leaves batch_ empty for the next events; ready is called only for a batch the queue
    // took, never once it was stopped.
    if (queue_.Push(std::exchange(batch_, {})))
        ready_();
}

void BatchTarget::ReserveRecords(int frames)
{
    Add([frames](LoadReplay& replay) { replay.Reserve(frames); });
}

void BatchTarget::TakeFrame(const Frame& frame, QByteArrayView identity, const DecodedRecord& record, bool logsObcHex)
{
    // The stamp's text is rebuilt only when it changes, so the frames of one stamp share one
    // QString.
    if (lastStamp_ != frame.stamp)
        lastStamp_ = frame.stamp.toString();
    DecodedEntry entry{frame.ax25.toByteArray(), {}, frame.time, lastStamp_, record, logsObcHex};
    // The identity is copied only when it is not the frame's own bytes, judged by pointer and
    // size; otherwise it stays empty and the replay uses ax25.
    if (identity.data() != frame.ax25.data() || identity.size() != frame.ax25.size())
        entry.identity = identity.toByteArray();
    batch_.emplace_back(std::move(entry));
    if (++frames_ >= BatchFrames)
        Flush();
}

void BatchTarget::LogLine(const QString& line)
{
    Add([line](LoadReplay& replay) { replay.Out().LogLine(line); });
}

void BatchTarget::InputNotRead(const QString& problem)
{
    Add([problem](LoadReplay& replay) { replay.Out().InputNotRead(problem); });
}

void BatchTarget::SetStatus(const QString& text)
{
    Add([text](LoadReplay& replay) { replay.Out().SetStatus(text); });
}

void BatchTarget::SetCounterText(const QString& text)
{
    Add([text](LoadReplay& replay) { replay.Out().SetCounterText(text); });
}

void BatchTarget::SetProgressVisible(bool visible)
{
    Add([visible](LoadReplay& replay) { replay.Out().SetProgressVisible(visible); });
}

void BatchTarget::SetProgressMaximum(int maximum)
{
    Add([maximum](LoadReplay& replay) { replay.Out().SetProgressMaximum(maximum); });
}

void BatchTarget::SetProgressValue(int value)
{
    Add([value](LoadReplay& replay) { replay.Out().SetProgressValue(value); });
}

void BatchTarget::SetBusy(bool busy)
{
    Add([busy](LoadReplay& replay) { replay.Out().SetBusy(busy); });
}

}  // namespace skarvel
