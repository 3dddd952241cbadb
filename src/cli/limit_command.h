#pragma once

#include "core/feedback.h"
#include "core/limit_watch.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <memory>

class QProcess;
class QTimer;

namespace skarvel {

// --on-limit COMMAND: runs the user's command on each change of a channel's limit state, with
// LIMIT_CHANNEL, LIMIT_STATE, LIMIT_PREVIOUS, LIMIT_VALUE and LIMIT_TIME in its environment. The
// command line is split into arguments as a shell would split it, but never run through one.
// One runs at a time; at most MostWaiting wait, more are counted and dropped; each is ended
// after the time it may take. A failure is logged; reception never waits for a command.
class LimitCommand : public QObject {
    Q_OBJECT
public:
    static constexpr int MostWaiting = 100;
    static constexpr int LongestRunMs = 30'000;

    // program and arguments as split from the command line.
    LimitCommand(QStringList command, Feedback& log);
    ~LimitCommand() override;

    void Changed(const LimitChange& change);
    qint64 Dropped() const { return dropped_; }
    // Whether a command runs or waits.
    bool Busy() const;

private:
    void StartNext();
    void Ended(const QString& failure);

    QStringList command_;
    Feedback& log_;
    std::deque<LimitChange> waiting_;
    std::unique_ptr<QProcess> running_;
    QTimer* deadline_;
    qint64 dropped_ = 0;
};

}  // namespace skarvel
