#pragma once

#include "live/kiss_stream.h"
#include "live/live_frame.h"
#include "live/live_socket_state.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

namespace skarvel {

// The most bytes taken from the socket per turn of the event loop. A server that sends a
// backlog faster than frames are decoded and stored must not freeze the window: what is
// beyond this waits in the socket for the next turn. About 20 frames.
inline constexpr qint64 LiveReadBytes = 4096;

// The KISS server the link connects to, and where the day's captures go.
struct LiveServer {
    QString host;
    int port = 0;
    // Tried again every retryInterval after a refused, closed or dead connection.
    bool reconnect = false;
    QString captureFolder;
};

// How the link treats its connection and its capture; tests shorten the times and the bound.
struct LiveLinkSettings {
    std::chrono::milliseconds retryInterval{5000};
    // A server or cable that dies without a word leaves a connection that looks alive: the
    // first probe goes out after this much silence, and a peer that answers none of the
    // probes is given up. A quiet but living server answers them and is never dropped.
    std::chrono::seconds keepAliveIdle{60};
    std::chrono::seconds keepAliveInterval{20};
    int keepAliveProbes = 6;
    qint64 captureFileLimit = InputFileLimit;
};

// The live link: a receive-only TCP client of a KISS server. Every complete frame that arrives
// is decoded into the record tables and appended to the day's capture file. A failed,
// peer-closed or dead connection is tried again while the link stays on, if the server says so.
class LiveLink : public QObject {
    Q_OBJECT

public:
    LiveLink(const LiveServer& server, ProgramState& state, Feedback& sink, const Clock& clock,
             const LiveLinkSettings& settings = {}, QObject* parent = nullptr);
    ~LiveLink() override;

    void Start();
    void Stop();
    bool IsStarted() const { return started_; }
    // 0 to 9, the numbers of SocketStateLooks.
    int StateNumber() const;

signals:
    void Connected();
    // A connection attempt failed, or the connection ended: the system's reason.
    void Lost(const QString& reason);
    // Every frame, once decoded and captured.
    void FrameReceived(const skarvel::ReceivedFrame& frame);

private:
    void Connect();
    void OnConnected();
    void OnReadyRead();
    void OnErrorOccurred(QAbstractSocket::SocketError error);
    void OnDisconnected();
    void ScheduleRetry();
    void Retry();

    LiveServer server_;
    LiveLinkSettings settings_;
    LiveReception reception_;
    QTcpSocket socket_;
    QTimer retryTimer_;
    KissStreamAssembler assembler_;
    LinkEnd end_ = LinkEnd::None;
    bool started_ = false;
};

}  // namespace skarvel
