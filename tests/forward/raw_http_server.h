#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace skarvel::test {

// An HTTP server on 127.0.0.1 written on a plain socket, for the answers a well-behaved
// server library never gives. It reads each request whole (head and Content-Length body),
// counts it as a post, and then acts as told. The server may be a QSslServer, whose sockets
// speak TLS.
class RawHttpServer {
public:
    enum class Manner {
        Created,          // 201 and the connection closed
        CloseUnanswered,  // no answer at all: the connection is closed
        EndlessBody,      // 201, then a chunked body that never ends, written as fast as it goes
    };

    explicit RawHttpServer(Manner manner, std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>())
        : manner_(manner), server_(std::move(server))
    {
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                Serve(socket);
        });
    }

    quint16 Listen() { return server_->listen(QHostAddress::LocalHost) ? server_->serverPort() : 0; }
    QString Url(const char* scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2/api/telemetry/").arg(QLatin1String(scheme)).arg(server_->serverPort());
    }

    int posts = 0;
    qint64 bodyBytesWritten = 0;  // of the endless body, as the system took them
    int closedByPeer = 0;         // connections the other side closed

private:
    void Serve(QTcpSocket* socket)
    {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            const qsizetype headEnd = request->indexOf("\r\n\r\n");
            if (headEnd < 0 || request->size() < headEnd + 4 + ContentLength(request->first(headEnd)))
                return;
            request->clear();
            ++posts;
            Answer(socket);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            if (socket->property("closedHere").toBool() == false)
                ++closedByPeer;
            socket->deleteLater();
        });
    }

    void Answer(QTcpSocket* socket)
    {
        switch (manner_) {
        case Manner::Created:
            socket->write("HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            Close(socket);
            return;
        case Manner::CloseUnanswered:
            Close(socket);
            return;
        case Manner::EndlessBody:
            socket->write("HTTP/1.1 201 Created\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
                bodyBytesWritten += bytes;
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < Chunk.size())
                    socket->write(Chunk);
            });
            socket->write(Chunk);
            return;
        }
    }

    static void Close(QTcpSocket* socket)
    {
        socket->setProperty("closedHere", true);
        socket->disconnectFromHost();
    }

    static qsizetype ContentLength(const QByteArray& head)
    {
        for (const QByteArray& line : head.split('\n')) {
            if (line.trimmed().toLower().startsWith("content-length:"))
                return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return 0;
    }

    // One chunk of 64 KiB of the endless body, in chunked transfer encoding.
    inline static const QByteArray Chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";

    Manner manner_;
    std::unique_ptr<QTcpServer> server_;
};

}  // namespace skarvel::test
