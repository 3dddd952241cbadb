/*
 * Plays a fixed list of steps on a loopback TCP server in a QThread of its own. Start starts the
 * thread and blocks on a promise that Play fulfils right after listening, with the port or with 0
 * on failure. Play then accepts one peer and writes, pauses or restarts per step. It returns early
 * on a timeout, an error or cancellation, and sets failure_ in the timeout and error cases. The
 * destructor sets cancelled_ and joins the thread. failure_ has no lock, so Failure reads it only
 * once the thread has finished.
 */
#include "scripted_kiss_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <chrono>

namespace skarvel::test {

namespace {

// Longest wait for one connection or one write; the link takes well under a second for either.
constexpr int StepTimeoutMs = 10000;

}  // namespace

ScriptedKissServer::ScriptedKissServer(std::vector<ServerStep> steps) : steps_(std::move(steps)) {}

ScriptedKissServer::~ScriptedKissServer()
{
    if (thread_) {
        cancelled_ = true;
        // cancelled_ is checked only between steps and inside WriteAll's loop. The join can
        // therefore last until the current bounded wait or pause ends.
        thread_->wait();
    }
}

quint16 ScriptedKissServer::Start()
{
    std::future<quint16> port = listening_.get_future();
    thread_.reset(QThread::create([this] { Play(); }));
    thread_->start();
    // On a timeout, Start returns 0 with the thread still running; the destructor joins it later.
    if (port.wait_for(std::chrono::milliseconds(StepTimeoutMs)) != std::future_status::ready)
        return 0;
    const quint16 listening = port.get();
    if (listening == 0)
        thread_->wait();  // so Failure() tells why
    return listening;
}

bool ScriptedKissServer::IsFinished() const
{
    return thread_ && thread_->isFinished();
}

QString ScriptedKissServer::Failure() const
{
    return IsFinished() ? failure_ : QStringLiteral("still playing");
}

void ScriptedKissServer::Play()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        failure_ = QStringLiteral("cannot listen: ") + server.errorString();
        listening_.set_value(0);
        return;
    }
    const quint16 port = server.serverPort();
    // The port is published before Accept, so Start returns while this thread waits up to
    // StepTimeoutMs for the link to connect.
    listening_.set_value(port);

    std::unique_ptr<QTcpSocket> peer = Accept(server);
    for (const ServerStep& step : steps_) {
        // A null peer means Accept timed out and already set failure_.
        if (!peer || cancelled_)
            return;
        switch (step.kind) {
        case ServerStep::Kind::Write:
            if (!WriteAll(*peer, step.bytes))
                return;
            break;
        case ServerStep::Kind::Pause:
            QThread::msleep(static_cast<unsigned long>(step.milliseconds));
            break;
        case ServerStep::Kind::Restart:
            // A dying server's socket is closed by the system: what was written still arrives.
            peer->abort();
            peer.reset();
            server.close();
            QThread::msleep(static_cast<unsigned long>(step.milliseconds));
            if (!server.listen(QHostAddress::LocalHost, port)) {
                failure_ = QStringLiteral("cannot listen again on port %1: %2").arg(port).arg(server.errorString());
                return;
            }
            peer = Accept(server);
            break;
        }
    }
    // After the last step, the peer is disconnected gracefully, so the link sees the end of the
    // stream after every byte written.
    if (peer) {
        peer->disconnectFromHost();
        if (peer->state() != QAbstractSocket::UnconnectedState)
            peer->waitForDisconnected(StepTimeoutMs);
    }
}

std::unique_ptr<QTcpSocket> ScriptedKissServer::Accept(QTcpServer& server)
{
    if (!server.waitForNewConnection(StepTimeoutMs)) {
        failure_ = QStringLiteral("the link did not connect");
        return nullptr;
    }
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    // The pending socket comes as a child of the server. Detaching it leaves the unique_ptr as its
    // only owner when the server closes or is destroyed.
    peer->setParent(nullptr);
    // Small writes leave as segments of their own, so the link sees them apart.
    peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return peer;
}

bool ScriptedKissServer::WriteAll(QTcpSocket& peer, const QByteArray& bytes)
{
    // write only queues the bytes. This thread has no event loop, so waitForBytesWritten drives
    // the sending until the buffer is empty.
    peer.write(bytes);
    while (peer.bytesToWrite() > 0) {
        if (cancelled_)
            return false;
        if (!peer.waitForBytesWritten(StepTimeoutMs)) {
            failure_ = QStringLiteral("write failed: ") + peer.errorString();
            return false;
        }
    }
    return true;
}

}  // namespace skarvel::test
