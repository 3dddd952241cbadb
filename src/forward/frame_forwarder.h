#pragma once

#include "core/frame_spool.h"
#include "core/reception_time.h"
#include "forward/form_poster.h"
#include "forward/forward_target.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace skarvel {

class Feedback;

// The spool's name in the capture folder.
inline constexpr QStringView ForwardSpoolName = u"quorrel_forward.spool";
inline constexpr SpoolKind ForwardSpoolKind{"SKARVEL FORWARD SPOOL 1\n", u"forwarding spool"};

// How forwarding paces itself; tests shorten the times and the bound, and trust their own
// server's certificate.
struct ForwardSettings {
    // A failed post waits this long before the next try, twice as long after each further
    // failure, up to longestPause.
    std::chrono::milliseconds firstPause{5000};
    std::chrono::milliseconds longestPause{std::chrono::minutes(5)};
    // A post without an answer by then is given up and tried again.
    std::chrono::milliseconds postTimeout{std::chrono::seconds(60)};
    qsizetype spoolLimit = 100000;
    // The counts sent and waiting go to the log when they have changed since they were last
    // told, at most this often, besides the changes of state.
    std::chrono::milliseconds countsInterval{std::chrono::hours(1)};
    // A PEM file of the certificates https servers are checked against in place of the
    // system's; empty for the system's.
    QString trustedCertificates;
};

// Shares the satellite's live frames with a SiDS server (SatNOGS DB and others): each frame
// waits in the spool until one POST has delivered it, in the order received, one post at a
// time. Taking a frame only appends it to the spool, so a slow or dead server never holds up
// reception. A failed post, a 429 or a 5xx answer is tried again after growing pauses; any
// other 4xx answer drops the frame. Certificates are verified; of the answer only its status
// is used. What it does goes to the sink's log: each failure, the recovery, the spool running
// empty after a backlog, each with the counts sent and waiting, and the counts once in a while.
class FrameForwarder : public QObject {
    Q_OBJECT

public:
    FrameForwarder(ForwardTarget target, const QString& spoolPath, Feedback& sink, const ForwardSettings& settings = {},
                   QObject* parent = nullptr);
    ~FrameForwarder() override;

    // Opens the spool and sends what a former run left in it. False, with a log line, when
    // the spool cannot be used: nothing is forwarded then.
    bool Start();
    // A frame received live; frames of others than the satellite are not forwarded.
    void Take(QByteArrayView ax25, UtcMilliseconds time);

    qint64 Sent() const { return sent_; }
    // The frames in the spool, the one of a post under way among them: those that the next
    // run sends if this one ends now.
    qsizetype Waiting() const { return spool_.Waiting(); }

private:
    void LogSpoolDamage();
    void PostNext();
    void OnAnswered(int status, const QString& failure);
    void WaitAndRetry(const QString& reason);
    void Log(const QString& text);
    // "N sent, M waiting"; ToldCounts remembers them as told.
    QString Counts() const;
    QString ToldCounts();

    ForwardTarget target_;
    ForwardSettings settings_;
    Feedback& sink_;
    FrameSpool spool_;
    FormPoster poster_;
    QTimer postTimer_;
    QTimer retryTimer_;
    QTimer syncTimer_;
    QTimer countsTimer_;
    std::chrono::milliseconds pause_;
    qint64 sent_ = 0;
    QString countsTold_;
    bool started_ = false;
    bool failing_ = false;
    bool backlog_ = false;  // frames have waited beyond their turn: the log tells when none is left
    bool spoolFull_ = false;
    bool spoolFailed_ = false;
};

}  // namespace skarvel
