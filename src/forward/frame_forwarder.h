#pragma once

#include "core/reception_time.h"
#include "forward/forward_spool.h"
#include "forward/forward_target.h"

#include <QByteArrayView>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

class QNetworkReply;

namespace skarvel {

class TelemetrySink;

// The spool's name in the capture folder.
inline constexpr QStringView ForwardSpoolName = u"quorrel_forward.spool";

// How forwarding paces itself; tests shorten the times and the bound.
struct ForwardSettings {
    // A failed post waits this long before the next try, twice as long after each further
    // failure, up to longestPause.
    std::chrono::milliseconds firstPause{5000};
    std::chrono::milliseconds longestPause{std::chrono::minutes(5)};
    // A post without an answer by then is given up and tried again.
    std::chrono::milliseconds postTimeout{std::chrono::seconds(60)};
    qsizetype spoolLimit = 100000;
};

// Shares the satellite's live frames with a SiDS server (SatNOGS DB and others): each frame
// waits in the spool until one POST has delivered it, in the order received, one post at a
// time. Taking a frame only appends it to the spool, so a slow or dead server never holds up
// reception. A failed post, a 429 or a 5xx answer is tried again after growing pauses; any
// other 4xx answer drops the frame. Certificates are verified; of the answer only its status
// is used. What it does goes to the sink's log, with the counts sent and waiting.
class FrameForwarder : public QObject {
    Q_OBJECT

public:
    FrameForwarder(ForwardTarget target, const QString& spoolPath, TelemetrySink& sink,
                   const ForwardSettings& settings = {}, QObject* parent = nullptr);
    ~FrameForwarder() override;

    // Opens the spool and sends what a former run left in it. False, with a log line, when
    // the spool cannot be used: nothing is forwarded then.
    bool Start();
    // A frame received live; frames of others than the satellite are not forwarded.
    void Take(QByteArrayView ax25, UtcMilliseconds time);

    qint64 Sent() const { return sent_; }
    qsizetype Waiting() const { return spool_.Waiting(); }

private:
    void PostNext();
    void OnReplyFinished();
    void WaitAndRetry(const QString& reason);
    void Log(const QString& text);
    QString Counts() const;

    ForwardTarget target_;
    ForwardSettings settings_;
    TelemetrySink& sink_;
    ForwardSpool spool_;
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QTimer postTimer_;
    QTimer retryTimer_;
    QTimer syncTimer_;
    std::chrono::milliseconds pause_;
    qint64 sent_ = 0;
    bool started_ = false;
    bool timedOut_ = false;  // the post under way was given up for want of an answer
    bool failing_ = false;
    bool spoolFull_ = false;
    bool spoolFailed_ = false;
};

}  // namespace skarvel
