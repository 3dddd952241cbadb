#pragma once

#include "live_load_plan.h"

#include <QString>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QThread;

namespace skarvel::test {

// A KISS server on 127.0.0.1 that plays a list of steps in a thread of its own, as a server
// on another machine would: the link never waits for it, nor it for the link, so the link
// reads whatever has arrived and the read boundaries fall where they fall. It serves one
// connection at a time, as many as the steps restart it for, and ends after the last step;
// every wait in it is bounded.
class ScriptedKissServer {
public:
    explicit ScriptedKissServer(std::vector<ServerStep> steps);
    ~ScriptedKissServer();

    // Listens on an ephemeral port and starts playing once the link connects; 0 when the
    // server could not listen.
    quint16 Start();
    bool IsFinished() const;
    // What went wrong in the server's thread; empty when every step was played.
    QString Failure() const;

private:
    void Play();
    std::unique_ptr<QTcpSocket> Accept(QTcpServer& server);
    bool WriteAll(QTcpSocket& peer, const QByteArray& bytes);

    std::vector<ServerStep> steps_;
    std::unique_ptr<QThread> thread_;
    std::promise<quint16> listening_;
    std::atomic<bool> cancelled_{false};
    QString failure_;  // written by the server's thread, read after it has ended
};

}  // namespace skarvel::test
