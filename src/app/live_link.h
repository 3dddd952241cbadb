#pragma once

#include "app/config.h"
#include "app/kiss_stream.h"
#include "app/live_frame.h"
#include "app/live_socket_state.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

namespace skarvel {

inline constexpr std::chrono::milliseconds ReconnectInterval{5000};
// The most bytes taken from the socket per turn of the event loop. A server that sends a
// backlog faster than frames are decoded and stored must not freeze the window: what is
// beyond this waits in the socket for the next turn. About 20 frames.
inline constexpr qint64 LiveReadBytes = 4096;

// The live link: a receive-only TCP client of a KISS server (RemoteHost, RemotePort). Every
// complete frame that arrives is decoded into the record tables and appended to the day's
// capture file in CapturePath. With TcpReconnect a failed or peer-closed connection is tried
// again every retryInterval while the link stays on.
class LiveLink : public QObject {
    Q_OBJECT

public:
    LiveLink(const Config& config, ProgramState& state, TelemetrySink& sink, const Clock& clock,
             std::chrono::milliseconds retryInterval = ReconnectInterval, QObject* parent = nullptr);
    ~LiveLink() override;

    void Start();
    void Stop();
    bool IsStarted() const { return started_; }
    // 0 to 9, the numbers of SocketStateLooks.
    int StateNumber() const;

private:
    void Connect();
    void OnReadyRead();
    void OnErrorOccurred(QAbstractSocket::SocketError error);
    void OnDisconnected();
    void ScheduleRetry();
    void Retry();

    Config config_;
    LiveContext context_;
    QTcpSocket socket_;
    QTimer retryTimer_;
    KissStreamAssembler assembler_;
    LinkEnd end_ = LinkEnd::None;
    bool started_ = false;
};

}  // namespace skarvel
