#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <map>

class QSocketNotifier;
struct curl_slist;

namespace skarvel {

// Sends one HTTP POST of a form at a time with libcurl, driven by the event loop, so that a
// post never holds up reception. Each post goes out once on a connection of its own: nothing
// resends it behind the caller's back, and a retry is the caller's. Of the answer only the
// status is read; the connection is closed once it is known. Certificates of https servers
// are verified, redirects are not followed, no proxy is used.
class FormPoster : public QObject {
    Q_OBJECT

public:
    // trustedCertificates: a PEM file that https servers are checked against in place of the
    // system's certificates; empty for the system's.
    explicit FormPoster(QString trustedCertificates = {}, QObject* parent = nullptr);
    ~FormPoster() override;
    FormPoster(const FormPoster&) = delete;
    FormPoster& operator=(const FormPoster&) = delete;

    // Starts the post; Answered follows unless Abort comes first. False, with no Answered to
    // follow, when one is under way already or libcurl cannot start one.
    bool Post(const QUrl& url, const QByteArray& formBody);
    // Gives the post under way up at once, its connection closed; Answered does not follow.
    void Abort();
    bool Busy() const { return easy_ != nullptr; }

signals:
    // The answer's HTTP status, or 0 and why none came.
    void Answered(int status, const QString& failure);

private:
    // The event loop's watch on one of libcurl's sockets.
    struct SocketWatch {
        QSocketNotifier* read;
        QSocketNotifier* write;
    };

    static int OnSocket(void* easy, int socket, int what, void* self, void* watch);
    static int OnTimer(void* multi, long milliseconds, void* self);
    static size_t OnHeader(char* bytes, size_t size, size_t count, void* self);
    void Act(int socket, int events);
    void TakeFinished();
    // Why the post under way ended without an answer.
    QString Failure(int result) const;

    QString trustedCertificates_;
    // libcurl's CURLM and CURL, which its header declares as void.
    void* multi_ = nullptr;
    void* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    QByteArray url_;
    QByteArray body_;
    QTimer timer_;
    std::map<int, SocketWatch> watches_;
    int status_ = 0;  // the final status once its line has come
    char error_[256] = {};
};

}  // namespace skarvel
