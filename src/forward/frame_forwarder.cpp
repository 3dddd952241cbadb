/*
 * Forwards each satellite frame given to Take to the target server, one post at a time, keeping it
 * in an on-disk spool until an answer settles it. Take appends to the spool and calls PostNext,
 * which posts the spool's front frame through the FormPoster; OnAnswered pops that frame when it
 * was sent or is to be dropped and posts the next, or leaves it at the front and calls
 * WaitAndRetry. The retry pause doubles after each failure up to the longest pause and falls back
 * to the first after a success. Start must succeed before Take stores anything.
 */
#include "forward/frame_forwarder.h"

#include "core/feedback.h"
#include "forward/post_outcome.h"
#include "forward/sids_post.h"

#include <QDir>

#include <algorithm>

namespace skarvel {

namespace {

// Milliseconds as seconds, e.g. 1500 gives "1.5 s" and 30000 gives "30 s".
QString SecondsText(std::chrono::milliseconds time)
{
    return QString::number(static_cast<double>(time.count()) / 1000) + QStringLiteral(" s");
}

}  // namespace

FrameForwarder::FrameForwarder(ForwardTarget target, const QString& spoolPath, Feedback& sink,
                               const ForwardSettings& settings, QObject* parent)
    : QObject(parent),
      target_(std::move(target)),
      settings_(settings),
      sink_(sink),
      spool_(spoolPath, settings.spoolLimit, ForwardSpoolKind),
      poster_(settings.trustedCertificates),
      pause_(settings.firstPause)
{
    connect(&poster_, &FormPoster::Answered, this, &FrameForwarder::OnAnswered);
    postTimer_.setSingleShot(true);
    postTimer_.setInterval(settings.postTimeout);
    // Abort keeps Answered from coming, so the retry has to be started here; the frame stays at
    // the spool's front for the next try.
    connect(&postTimer_, &QTimer::timeout, this, [this] {
        poster_.Abort();
        WaitAndRetry(
            QStringLiteral("%1 gave no answer within %2").arg(target_.url.host(), SecondsText(settings_.postTimeout)));
    });
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &FrameForwarder::PostNext);
    // The frames of one turn of the event loop reach the disk together, after their decoding.
    syncTimer_.setSingleShot(true);
    // Single shot at interval zero: it fires once control is back in the event loop, so all Take
    // calls of one turn share one Sync, since Take starts it only when it is not already running.
    syncTimer_.setInterval(0);
    connect(&syncTimer_, &QTimer::timeout, this, [this] { spool_.Sync(); });
    countsTimer_.setInterval(settings.countsInterval);
    connect(&countsTimer_, &QTimer::timeout, this, [this] {
        // Logs only when the counts differ from those last told in any line, so an idle forwarder
        // stays silent.
        if (Counts() != countsTold_)
            Log(ToldCounts());
    });
}

FrameForwarder::~FrameForwarder()
{
    // The post under way is given up at once, its connection closed; its frame stays in the
    // spool for the next run, as do those behind it.
    poster_.Abort();
    if (started_)
        spool_.Sync();
}

bool FrameForwarder::Start()
{
    if (const QString problem = spool_.Open(); !problem.isEmpty()) {
        Log(QStringLiteral("off, since ") + problem);
        return false;
    }
    started_ = true;
    LogSpoolDamage();
    // Frames left from an earlier run make the eventual emptying of the spool worth a counts line.
    backlog_ = spool_.Waiting() > 0;
    Log(QStringLiteral("live frames of the satellite go to %1 as %2 (NORAD %3); %4")
            .arg(ShownUrl(target_.url), target_.station.callsign)
            .arg(target_.station.noradId)
            .arg(ToldCounts()));
    countsTimer_.start();
    PostNext();
    return true;
}

void FrameForwarder::LogSpoolDamage()
{
    const FrameSpool::Damage& damage = spool_.SkippedDamage();
    if (damage.places == 1) {
        Log(QStringLiteral("%1 damaged bytes at byte %2 of the spool were skipped; the whole frames before and "
                           "after them wait as before")
                .arg(damage.bytes)
                .arg(damage.firstAt));
    } else if (damage.places > 1) {
        Log(QStringLiteral("%1 damaged bytes in %2 places of the spool, the first at byte %3, were skipped; the "
                           "whole frames between them wait as before")
                .arg(damage.bytes)
                .arg(damage.places)
                .arg(damage.firstAt));
    }
    if (spool_.UnfinishedBytes() > 0) {
        Log(QStringLiteral("%1 bytes that the spool was taking when the program stopped were dropped")
                .arg(spool_.UnfinishedBytes()));
    }
}

void FrameForwarder::Take(QByteArrayView ax25, UtcMilliseconds time)
{
    if (!started_ || !IsSatelliteFrame(ax25))
        return;
    switch (spool_.Append(ax25, time)) {
    case FrameSpool::Stored::Yes:
        // Clearing both flags lets the next Full or Failed be logged again, so each run of such
        // results is logged once.
        spoolFull_ = false;
        spoolFailed_ = false;
        if (!syncTimer_.isActive())
            syncTimer_.start();
        PostNext();
        return;
    case FrameSpool::Stored::Full:
        if (!spoolFull_) {
            Log(QStringLiteral("the spool holds %1 frames, as many as it takes: newer frames are not forwarded "
                               "until it has room (the capture keeps them)")
                    .arg(spool_.Limit()));
        }
        spoolFull_ = true;
        return;
    case FrameSpool::Stored::Failed:
        if (!spoolFailed_) {
            Log(QStringLiteral("frames cannot be added to %1: %2; they are not forwarded")
                    .arg(QDir::toNativeSeparators(spool_.Path()), spool_.ErrorString()));
        }
        spoolFailed_ = true;
        return;
    }
}

void FrameForwarder::PostNext()
{
    // One post at a time; during a retry pause new frames just wait, since the retry timer calls
    // PostNext when it fires.
    if (poster_.Busy() || retryTimer_.isActive())
        return;
    std::optional<SpooledFrame> frame;
    // Front frames that cannot be read are logged and popped one by one; the loop ends with a
    // frame in hand or an empty spool.
    while (spool_.Waiting() > 0 && !(frame = spool_.Front())) {
        Log(QStringLiteral("a frame in the spool cannot be read back and is dropped"));
        if (!spool_.PopFront()) {
            WaitAndRetry(QStringLiteral("the spool cannot be written: ") + spool_.ErrorString());
            return;
        }
    }
    if (!frame)
        return;
    if (!poster_.Post(target_.url, SidsPostBody(target_.station, frame->ax25, frame->time))) {
        WaitAndRetry(QStringLiteral("a post cannot be started"));
        return;
    }
    // Bounds the post: OnAnswered stops this timer, and its timeout aborts the post.
    postTimer_.start();
}

void FrameForwarder::OnAnswered(int status, const QString& failure)
{
    postTimer_.stop();
    const QString server = target_.url.host();
    const PostOutcome outcome = PostOutcomeOf(status);
    switch (outcome) {
    case PostOutcome::Retry:
        WaitAndRetry(status != 0 ? QStringLiteral("%1 answered HTTP %2").arg(server).arg(status)
                                 : server + QStringLiteral(": ") + failure);
        return;
    case PostOutcome::Drop: {
        // Read before PopFront so the log can name the frame's time; an unreadable frame gives an
        // empty time.
        const std::optional<SpooledFrame> frame = spool_.Front();
        Log(QStringLiteral("%1 answered HTTP %2 to the frame received %3: it is dropped")
                .arg(server)
                .arg(status)
                .arg(frame ? IsoUtcText(frame->time) : QString()));
        break;
    }
    case PostOutcome::Sent:
        break;
    }
    if (!spool_.PopFront()) {
        WaitAndRetry(QStringLiteral("the spool cannot be written: ") + spool_.ErrorString());
        return;
    }
    // Taken before failing_ is cleared, so only the first success after failures logs the
    // recovery. A Drop leaves the pause and failing_ as they were.
    const bool recovered = outcome == PostOutcome::Sent && failing_;
    if (outcome == PostOutcome::Sent) {
        ++sent_;
        pause_ = settings_.firstPause;
        failing_ = false;
    }
    if (recovered)
        Log(server + QStringLiteral(" takes frames again; ") + ToldCounts());
    else if (backlog_ && spool_.Waiting() == 0)
        Log(ToldCounts());
    if (spool_.Waiting() == 0)
        backlog_ = false;
    PostNext();
}

void FrameForwarder::WaitAndRetry(const QString& reason)
{
    failing_ = true;
    backlog_ = true;
    Log(QStringLiteral("%1; %2, next try in %3").arg(reason, ToldCounts(), SecondsText(pause_)));
    // The current pause is used, then doubled for the next failure: with a first pause of 5 s the
    // waits are 5, 10, 20 s and so on, up to longestPause.
    retryTimer_.start(pause_);
    pause_ = std::min(pause_ * 2, settings_.longestPause);
}

void FrameForwarder::Log(const QString& text)
{
    sink_.LogLine(QStringLiteral("Forwarding: ") + text);
}

QString FrameForwarder::Counts() const
{
    return QStringLiteral("%1 sent, %2 waiting").arg(sent_).arg(spool_.Waiting());
}

QString FrameForwarder::ToldCounts()
{
    countsTold_ = Counts();
    return countsTold_;
}

}  // namespace skarvel
