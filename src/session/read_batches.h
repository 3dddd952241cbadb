#pragma once

#include "core/frame_decode.h"
#include "core/reception_time.h"
#include "inputs/read_target.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace skarvel {

class LoadReplay;

// A frame a reader decoded on the worker, owning its bytes and stamp.
struct DecodedEntry {
    QByteArray ax25;
    QByteArray identity;  // empty when it is ax25 itself
    UtcMilliseconds time = UnknownTime;
    QString stamp;
    DecodedRecord record;
    bool logsObcHex = false;
};

// One thing a read did, to be done again in order on the window's thread: a frame, or any other
// step (feedback, room for records, a file's start and end).
using LoadEvent = std::variant<DecodedEntry, std::function<void(LoadReplay&)>>;
using LoadBatch = std::vector<LoadEvent>;

// The batches between the worker and the window's thread. Bounded, so a fast reader waits
// rather than holding a whole file's records a second time.
class BatchQueue {
public:
    static constexpr size_t Capacity = 2;

    // Waits while the queue is full; false (dropping the batch) once stopped.
    bool Push(LoadBatch&& batch);
    // The batch waiting longest; none when none waits.
    std::optional<LoadBatch> Pop();
    // Wakes a waiting Push and drops what waits; every later Push fails.
    void Stop();
    bool Stopped() const;
    // Empty and open again, for the next load.
    void Reset();

private:
    mutable std::mutex mutex_;
    std::condition_variable space_;
    std::deque<LoadBatch> batches_;
    bool stopped_ = false;
};

// The reader's target on the worker: everything it reads becomes events of a batch, handed over
// every BatchFrames frames and when flushed; ready is called (on the worker) after each batch.
class BatchTarget : public ReadTarget {
public:
    static constexpr int BatchFrames = 4096;

    BatchTarget(BatchQueue& queue, std::function<void()> ready);

    void Add(std::function<void(LoadReplay&)> step);
    // Hands over what the batch holds, if anything.
    void Flush();

    void ReserveRecords(int frames) override;
    void TakeFrame(const Frame& frame, QByteArrayView identity, const DecodedRecord& record, bool logsObcHex) override;
    bool Stopped() const override { return queue_.Stopped(); }

    void LogLine(const QString& line) override;
    void InputNotRead(const QString& problem) override;
    void SetStatus(const QString& text) override;
    void SetCounterText(const QString& text) override;
    void SetProgressVisible(bool visible) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressValue(int value) override;
    void SetBusy(bool busy) override;

private:
    BatchQueue& queue_;
    std::function<void()> ready_;
    LoadBatch batch_;
    int frames_ = 0;
    QString lastStamp_;  // shared by the frames of one stamp, as a capture's are
};

}  // namespace skarvel
