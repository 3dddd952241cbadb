#include "forward/frame_forwarder.h"

#include "core/telemetry_sink.h"
#include "forward/post_outcome.h"
#include "forward/sids_post.h"

#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace skarvel {

namespace {

QString SecondsText(std::chrono::milliseconds time)
{
    return QString::number(static_cast<double>(time.count()) / 1000) + QStringLiteral(" s");
}

}  // namespace

FrameForwarder::FrameForwarder(ForwardTarget target, const QString& spoolPath, TelemetrySink& sink,
                               const ForwardSettings& settings, QObject* parent)
    : QObject(parent),
      target_(std::move(target)),
      settings_(settings),
      sink_(sink),
      spool_(spoolPath, settings.spoolLimit),
      pause_(settings.firstPause)
{
    // A redirect is the server's word on where to go; only the status is taken from it.
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    postTimer_.setSingleShot(true);
    postTimer_.setInterval(settings.postTimeout);
    connect(&postTimer_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        reply_->abort();
    });
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &FrameForwarder::PostNext);
    // The frames of one turn of the event loop reach the disk together, after their decoding.
    syncTimer_.setSingleShot(true);
    syncTimer_.setInterval(0);
    connect(&syncTimer_, &QTimer::timeout, this, [this] { spool_.Sync(); });
}

FrameForwarder::~FrameForwarder()
{
    // The post under way is given up; its frame stays in the spool for the next run.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
    if (started_)
        spool_.Sync();
}

bool FrameForwarder::Start()
{
    if (const QString problem = spool_.Open(); !problem.isEmpty()) {
        Log(QStringLiteral("off, since the spool ") + problem);
        return false;
    }
    started_ = true;
    if (spool_.UnfinishedBytes() > 0) {
        Log(QStringLiteral("%1 bytes that the spool was taking when the program stopped were dropped")
                .arg(spool_.UnfinishedBytes()));
    }
    Log(QStringLiteral("live frames of the satellite go to %1 as %2 (NORAD %3); %4")
            .arg(ShownUrl(target_.url), target_.station.callsign)
            .arg(target_.station.noradId)
            .arg(Counts()));
    PostNext();
    return true;
}

void FrameForwarder::Take(QByteArrayView ax25, UtcMilliseconds time)
{
    if (!started_ || !IsSatelliteFrame(ax25))
        return;
    switch (spool_.Append(ax25, time)) {
    case ForwardSpool::Stored::Yes:
        spoolFull_ = false;
        spoolFailed_ = false;
        if (!syncTimer_.isActive())
            syncTimer_.start();
        PostNext();
        return;
    case ForwardSpool::Stored::Full:
        if (!spoolFull_) {
            Log(QStringLiteral("the spool holds %1 frames, as many as it takes: newer frames are not forwarded "
                               "until it has room (the capture keeps them)")
                    .arg(spool_.Limit()));
        }
        spoolFull_ = true;
        return;
    case ForwardSpool::Stored::Failed:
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
    if (reply_ || retryTimer_.isActive())
        return;
    std::optional<SpooledFrame> frame;
    while (spool_.Waiting() > 0 && !(frame = spool_.Front())) {
        Log(QStringLiteral("a frame in the spool cannot be read back and is dropped"));
        if (!spool_.PopFront()) {
            WaitAndRetry(QStringLiteral("the spool cannot be written: ") + spool_.ErrorString());
            return;
        }
    }
    if (!frame)
        return;

    QNetworkRequest request(target_.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("skarvel-decoder/" PROJECT_VERSION));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    timedOut_ = false;
    reply_ = network_.post(request, SidsPostBody(target_.station, frame->ax25, frame->time));
    // The answer's body is not used: it is read away as it comes, so none of it piles up.
    QNetworkReply* reply = reply_;
    connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->skip(reply->bytesAvailable()); });
    connect(reply, &QNetworkReply::finished, this, &FrameForwarder::OnReplyFinished);
    postTimer_.start();
}

void FrameForwarder::OnReplyFinished()
{
    postTimer_.stop();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    const QString server = target_.url.host();

    switch (PostOutcomeOf(status)) {
    case PostOutcome::Retry:
        if (status != 0)
            WaitAndRetry(QStringLiteral("%1 answered HTTP %2").arg(server).arg(status));
        else if (timedOut_)
            WaitAndRetry(QStringLiteral("%1 gave no answer within %2").arg(server, SecondsText(settings_.postTimeout)));
        else
            WaitAndRetry(server + QStringLiteral(": ") + reply->errorString());
        return;
    case PostOutcome::Drop: {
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
    if (status >= 200 && status <= 299) {
        ++sent_;
        pause_ = settings_.firstPause;
        if (failing_)
            Log(server + QStringLiteral(" takes frames again; ") + Counts());
        else if (spool_.Waiting() == 0)
            Log(Counts());
        failing_ = false;
    }
    PostNext();
}

void FrameForwarder::WaitAndRetry(const QString& reason)
{
    failing_ = true;
    Log(QStringLiteral("%1; %2, next try in %3").arg(reason, Counts(), SecondsText(pause_)));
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

}  // namespace skarvel
