#pragma once

#include "session/load_replay.h"
#include "session/read_batches.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace skarvel {

class Feedback;
struct ProgramState;

// Files read and decoded on a worker thread, their frames and feedback handed to the window's
// thread in batches through a bounded queue and stored there, between other events: no nested
// event loop. Live frames that arrive meanwhile are stored as they come, between the batches.
class BackgroundLoad : public QObject {
    Q_OBJECT

public:
    // What the worker does: reads through the target, adding the steps the replay takes.
    using Job = std::function<void(BatchTarget&)>;

    explicit BackgroundLoad(ProgramState& state);
    ~BackgroundLoad() override;

    bool Running() const { return worker_ != nullptr; }
    // Runs job on the worker; what it reads is stored into the state, its feedback going to
    // feedback, which must outlive the load. Only while none runs.
    void Start(Job job, Feedback& feedback);
    // Ends a load at once: the worker stops before its next frame and what waits is dropped; the
    // records stored so far stay.
    void Stop();

signals:
    void RunningChanged(bool running);
    // A batch was stored and its feedback shown; the last one ends the load.
    void BatchStored();
    void Finished();

private:
    void TakeBatch();
    void Ended();

    ProgramState& state_;
    BatchQueue queue_;
    std::unique_ptr<QThread> worker_;
    std::unique_ptr<LoadReplay> replay_;
};

}  // namespace skarvel
