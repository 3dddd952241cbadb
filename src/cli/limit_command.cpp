/*
 * Runs the --on-limit command for each limit change, one process at a time. Changed queues a
 * change and starts it when nothing runs; StartNext takes the oldest waiting change, passes its
 * fields in the environment and starts the process with a single-shot deadline timer. When the
 * process finishes or fails to start, Ended logs any failure, hands the process to deleteLater and
 * starts the next waiting change.
 */
#include "cli/limit_command.h"

#include "core/reception_time.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace skarvel {

LimitCommand::LimitCommand(QStringList command, Feedback& log)
    : command_(std::move(command)), log_(log), deadline_(new QTimer(this))
{
    deadline_->setSingleShot(true);
    // The kill makes the process finish abnormally; the finished handler then finds the timer no
    // longer active and logs it as ended after the time limit.
    connect(deadline_, &QTimer::timeout, this, [this] {
        if (running_)
            running_->kill();
    });
}

LimitCommand::~LimitCommand()
{
    if (running_) {
        // Disconnecting first keeps the kill's finished signal from reaching Ended, which would
        // start the next command while the object is being destroyed; the wait is bounded at one
        // second.
        running_->disconnect(this);
        running_->kill();
        running_->waitForFinished(1000);
    }
}

bool LimitCommand::Busy() const
{
    return running_ || !waiting_.empty();
}

void LimitCommand::Changed(const LimitChange& change)
{
    // Beyond 100 waiting changes a new one is only counted; a change that arrives while a command
    // runs is queued, not started.
    if (waiting_.size() >= static_cast<size_t>(MostWaiting)) {
        ++dropped_;
        return;
    }
    waiting_.push_back(change);
    if (!running_)
        StartNext();
}

void LimitCommand::StartNext()
{
    if (waiting_.empty())
        return;
    const LimitChange change = waiting_.front();
    waiting_.pop_front();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LIMIT_CHANNEL"), ChannelCaption(change.channel));
    environment.insert(QStringLiteral("LIMIT_STATE"), LimitStateName(change.to).toString());
    environment.insert(QStringLiteral("LIMIT_PREVIOUS"), LimitStateName(change.from).toString());
    // 17 significant digits give the value to full double precision.
    environment.insert(QStringLiteral("LIMIT_VALUE"), QString::number(change.value, 'g', 17));
    environment.insert(QStringLiteral("LIMIT_TIME"), IsoUtcText(change.time));
    running_ = std::make_unique<QProcess>();
    running_->setProcessEnvironment(environment);
    // The command's errors reach this program's standard error, while its standard output is
    // discarded.
    running_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    running_->setStandardOutputFile(QProcess::nullDevice());
    connect(running_.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // An inactive timer when the process finishes means the deadline already fired and killed
        // it.
        const bool late = !deadline_->isActive();
        deadline_->stop();
        if (status != QProcess::NormalExit)
            Ended(late ? QStringLiteral("was ended after %1 s").arg(LongestRunMs / 1000) : QStringLiteral("crashed"));
        else
            Ended(code == 0 ? QString() : QStringLiteral("exited with %1").arg(code));
    });
    connect(running_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that fails to start emits no finished signal, so Ended is called from here
        // instead.
        if (error == QProcess::FailedToStart)
            Ended(QStringLiteral("could not be started: ") + running_->errorString());
    });
    deadline_->start(LongestRunMs);
    running_->start(command_.front(), command_.mid(1));
}

void LimitCommand::Ended(const QString& failure)
{
    if (!failure.isEmpty())
        log_.LogLine(QStringLiteral("--on-limit %1 %2").arg(command_.front(), failure));
    // Deleted once its signal has returned.
    running_.release()->deleteLater();
    StartNext();
}

}  // namespace skarvel
