/*
 * A receive-only TCP client. Start connects, and each readyRead passes the socket's bytes through
 * the KISS assembler to the reception. Errors or a peer's close record why in end_, emit Lost and,
 * if the server asks, arm a single-shot retry timer. started_ gates the error and disconnect
 * handlers, so Stop silences them before aborting the socket. StateNumber joins the socket's state
 * with end_ for the status label.
 */
#include "live/live_link.h"

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace skarvel {

namespace {

bool UsablePort(int port)
{
    return port > 0 && port <= 65535;
}

#ifdef Q_OS_LINUX
void SetTcpOption(qintptr socket, int option, int value)
{
    ::setsockopt(static_cast<int>(socket), IPPROTO_TCP, option, &value, sizeof value);
}
#endif

}  // namespace

LiveLink::LiveLink(const LiveServer& server, ProgramState& state, Feedback& sink, const Clock& clock,
                   const LiveLinkSettings& settings, QObject* parent)
    : QObject(parent),
      server_(server),
      settings_(settings),
      reception_(state, sink, clock, LiveCapture(server.captureFolder, settings.captureFileLimit))
{
    // FrameReceived is emitted from inside HandleFrame, while the frame's bytes still exist.
    reception_.OnFrame([this](const ReceivedFrame& frame) { emit FrameReceived(frame); });
    retryTimer_.setSingleShot(true);
    retryTimer_.setInterval(settings.retryInterval);
    connect(&retryTimer_, &QTimer::timeout, this, &LiveLink::Retry);
    // Caps what readAll returns at LiveReadBytes; the rest waits in the socket for the next
    // readyRead.
    socket_.setReadBufferSize(LiveReadBytes);
    connect(&socket_, &QTcpSocket::readyRead, this, &LiveLink::OnReadyRead);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &LiveLink::OnErrorOccurred);
    connect(&socket_, &QTcpSocket::disconnected, this, &LiveLink::OnDisconnected);
    connect(&socket_, &QTcpSocket::connected, this, &LiveLink::OnConnected);
}

LiveLink::~LiveLink()
{
    // The socket closes as it is destroyed; its notifications must not reach a half-destroyed link.
    Stop();
}

void LiveLink::Start()
{
    if (started_)
        return;
    started_ = true;
    end_ = LinkEnd::None;
    Connect();
}

void LiveLink::Stop()
{
    // Cleared before the socket goes down, so its close is not taken for the peer's.
    started_ = false;
    retryTimer_.stop();
    socket_.abort();
    assembler_.Reset();
    end_ = LinkEnd::None;
}

int LiveLink::StateNumber() const
{
    return SocketStateNumber(socket_.state(), end_);
}

void LiveLink::Connect()
{
    // A configuration without host or port cannot get better before the next start.
    if (server_.host.isEmpty() || !UsablePort(server_.port)) {
        // No retry is scheduled here, so the link shows the error state until it is stopped and
        // started with a usable host and port.
        end_ = LinkEnd::Failed;
        return;
    }
    // A new connection must not continue a frame left unfinished by the previous one.
    assembler_.Reset();
    socket_.connectToHost(server_.host, static_cast<quint16>(server_.port), QIODevice::ReadOnly);
}

void LiveLink::OnConnected()
{
    end_ = LinkEnd::None;
    emit Connected();
    // With the default settings on Linux, a silent peer is given up after about 60 + 6 × 20 = 180
    // seconds.
    socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef Q_OS_LINUX
    const qintptr descriptor = socket_.socketDescriptor();
    SetTcpOption(descriptor, TCP_KEEPIDLE, static_cast<int>(settings_.keepAliveIdle.count()));
    SetTcpOption(descriptor, TCP_KEEPINTVL, static_cast<int>(settings_.keepAliveInterval.count()));
    SetTcpOption(descriptor, TCP_KEEPCNT, settings_.keepAliveProbes);
#endif
}

void LiveLink::OnReadyRead()
{
    reception_.HandleRead(assembler_.Feed(socket_.readAll()));
}

void LiveLink::OnErrorOccurred(QAbstractSocket::SocketError error)
{
    if (!started_)
        return;
    // Only a remote close counts as PeerClosed; any other error shows as Failed. OnDisconnected
    // sees end_ set and emits Lost no second time.
    end_ = error == QAbstractSocket::RemoteHostClosedError ? LinkEnd::PeerClosed : LinkEnd::Failed;
    ScheduleRetry();
    emit Lost(socket_.errorString());
}

void LiveLink::OnDisconnected()
{
    if (!started_)
        return;
    ScheduleRetry();
    // A close that came with an error has been told already.
    if (end_ == LinkEnd::None) {
        end_ = LinkEnd::PeerClosed;
        emit Lost(QStringLiteral("The remote host closed the connection"));
    }
}

void LiveLink::ScheduleRetry()
{
    if (server_.reconnect)
        retryTimer_.start();
}

void LiveLink::Retry()
{
    // The state check keeps a retry from disturbing a connection that is already under way or
    // established.
    if (started_ && socket_.state() == QAbstractSocket::UnconnectedState)
        Connect();
}

}  // namespace skarvel
