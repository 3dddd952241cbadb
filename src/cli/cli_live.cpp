#include "cli/cli_live.h"

#include "cli/cli_options.h"
#include "cli/limit_command.h"
#include "cli/live_json_output.h"
#include "cli/live_record_writer.h"
#include "cli/no_telemetry_report.h"
#include "cli/timed_error_log.h"
#include "core/clock.h"
#include "session/session.h"
#include "session/stop_signals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <memory>
#include <optional>

namespace skarvel {

namespace {

constexpr int Stopped = 0;
constexpr int Failure = 1;

// What the run tells of its connection: each change once, a failure that repeats while
// the link retries only the first time.
class LinkReport {
public:
    LinkReport(Feedback& log, const LiveCliOptions& live, std::chrono::milliseconds retry,
               const LiveRecordWriter& records)
        : log_(log), live_(live), retry_(retry), records_(records), noTelemetry_(log)
    {
    }

    QString Server() const
    {
        return (live_.host.contains(u':') ? u'[' + live_.host + u']' : live_.host) + u':' + QString::number(live_.port);
    }

    void Connected()
    {
        lastLoss_.clear();
        log_.LogLine(QStringLiteral("connected to ") + Server());
    }

    void Lost(const QString& reason)
    {
        if (reason == lastLoss_)
            return;
        lastLoss_ = reason;
        log_.LogLine(Server() + QStringLiteral(": ") + reason
                     + (live_.reconnect ? QStringLiteral("; trying again every ") + SecondsText(retry_) : QString()));
    }

    void Frame(const ReceivedFrame& frame)
    {
        ++frames_;
        // The frame's records, if it made any, were appended as it was decoded.
        if (records_.Decoded() == decodedBefore_)
            noTelemetry_.Frame(frame.ax25);
        decodedBefore_ = records_.Decoded();
        if (!frame.captureProblem.isEmpty() && !captureFailing_)
            log_.LogLine(frame.captureProblem);
        else if (frame.captureProblem.isEmpty() && captureFailing_)
            log_.LogLine(QStringLiteral("frames are added to the capture again"));
        captureFailing_ = !frame.captureProblem.isEmpty();
    }

    qint64 Frames() const { return frames_; }
    qint64 NoTelemetry() const { return noTelemetry_.Count(); }

private:
    Feedback& log_;
    const LiveCliOptions& live_;
    std::chrono::milliseconds retry_;
    const LiveRecordWriter& records_;
    NoTelemetryReport noTelemetry_;
    qint64 decodedBefore_ = 0;
    QString lastLoss_;
    qint64 frames_ = 0;
    bool captureFailing_ = false;
};

}  // namespace

int RunLiveCli(const CliOptions& options)
{
    const LiveCliOptions& live = *options.live;
    const SystemClock clock;
    TimedErrorLog log(clock);
    // A reader of standard output that goes away is a write error, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    if (!live.captureDir.isEmpty() && !QFileInfo(live.captureDir).isDir()) {
        log.LogLine(QStringLiteral("--capture-dir %1: no such folder").arg(live.captureDir));
        return Failure;
    }
    std::optional<LiveJsonOutput> json;
    if (options.jsonPath) {
        json.emplace(*options.jsonPath, log);
        if (!json->OpenProblem().isEmpty()) {
            log.LogLine(json->OpenProblem());
            return Failure;
        }
    }

    Config config;
    config.RemoteHost = live.host;
    config.RemotePort = live.port;
    config.TcpReconnect = live.reconnect;
    config.CapturePath = live.captureDir;
    config.Forward = live.forward;
    Session session(config);
    // A spool that cannot be used leaves forwarding off, with a log line; reception goes on.
    session.StartForwarding(log);
    // An archive that cannot be used at the start is a mistake to hear of at once; one that
    // fails later is told and tried again while reception goes on.
    if (options.archive) {
        if (const QString problem = Session::ArchiveProblem(*options.archive); !problem.isEmpty()) {
            log.LogLine(problem);
            return Failure;
        }
        session.StartLiveArchive(*options.archive, live.station, [&log](const QString& line) { log.LogLine(line); });
    }

    std::optional<LimitCommand> onLimit;
    if (options.onLimit)
        onLimit.emplace(*options.onLimit, log);
    // A full disk only drops lines, but a reader that has gone takes none ever again.
    LiveRecordWriter records(
        session.State(), log, json ? &*json : nullptr, [] { QCoreApplication::exit(Failure); },
        options.limits ? &*options.limits : nullptr, [&onLimit](const LimitChange& change) {
            if (onLimit)
                onLimit->Changed(change);
        });
    const std::chrono::milliseconds retry = RetryInterval();
    const std::unique_ptr<LiveLink> link = session.MakeLiveLink(records, clock, {.retryInterval = retry});
    LinkReport report(log, live, retry, records);
    QObject::connect(link.get(), &LiveLink::Connected, link.get(), [&report] { report.Connected(); });
    QObject::connect(link.get(), &LiveLink::Lost, link.get(), [&report, &live](const QString& reason) {
        report.Lost(reason);
        if (!live.reconnect)
            QCoreApplication::exit(Failure);
    });
    QObject::connect(link.get(), &LiveLink::FrameReceived, link.get(),
                     [&report](const ReceivedFrame& frame) { report.Frame(frame); });
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::Received, &stop, [&log](const QString& name) {
        log.LogLine(QStringLiteral("stopping on ") + name);
        QCoreApplication::exit(Stopped);
    });

    // Started from the event loop, so that even a failure at once can end it.
    QTimer::singleShot(0, link.get(), &LiveLink::Start);
    const int status = QCoreApplication::exec();
    link->Stop();
    session.StopLiveArchive();
    QString summary = QStringLiteral("%1 frames received: %2 beacon and %3 OBC records")
                          .arg(report.Frames())
                          .arg(records.Written(TableKind::Beacon))
                          .arg(records.Written(TableKind::Obc));
    if (report.NoTelemetry() > 0)
        summary += QStringLiteral(", %1 frames that were no telemetry of the satellite").arg(report.NoTelemetry());
    if (json && json->Dropped() > 0)
        summary += QStringLiteral(", %1 JSON lines dropped").arg(json->Dropped());
    if (onLimit && onLimit->Dropped() > 0)
        summary += QStringLiteral(", %1 --on-limit commands dropped (too many waiting)").arg(onLimit->Dropped());
    if (const FrameForwarder* forwarder = session.Forwarder())
        summary += QStringLiteral("; %1 frames wait in the forwarding spool").arg(forwarder->Waiting());
    log.LogLine(summary);
    return status;
}

}  // namespace skarvel
