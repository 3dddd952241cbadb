#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <vector>

namespace skarvel::test {

// A SiDS server on 127.0.0.1 in the test's own event loop. It answers each POST with the
// next status of its script, the last one again once the script is played, and keeps what
// every post carried.
class SidsTestServer {
public:
    struct Post {
        QUrlQuery form;
        QByteArray contentType;
        int status = 0;  // what it was answered

        QString Field(const char* name) const
        {
            return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
        }
        bool Accepted() const { return status >= 200 && status <= 299; }
    };

    explicit SidsTestServer(std::vector<int> statuses = {201}) : statuses_(std::move(statuses))
    {
        server_.route(QStringLiteral("/api/telemetry/"), QHttpServerRequest::Method::Post,
                      [this](const QHttpServerRequest& request) {
                          const int status = statuses_[std::min(posts.size(), statuses_.size() - 1)];
                          QByteArray contentType;
                          for (const auto& [name, value] : request.headers()) {
                              if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                                  contentType = value;
                          }
                          posts.push_back({QUrlQuery(QString::fromLatin1(request.body())), contentType, status});
                          return QHttpServerResponse(static_cast<QHttpServerResponder::StatusCode>(status));
                      });
    }

    // Listens on port, or on an ephemeral one for 0; the port, or 0 when it could not.
    quint16 Listen(quint16 port = 0)
    {
        port_ = server_.listen(QHostAddress::LocalHost, port);
        return port_;
    }

    // From the next post on, answers with these.
    void Answer(std::vector<int> statuses)
    {
        statuses_.assign(posts.size(), 0);
        statuses_.insert(statuses_.end(), statuses.begin(), statuses.end());
    }

    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(port_); }

    std::vector<Post> AcceptedPosts() const
    {
        std::vector<Post> accepted;
        for (const Post& post : posts) {
            if (post.Accepted())
                accepted.push_back(post);
        }
        return accepted;
    }

    std::vector<Post> posts;

private:
    QHttpServer server_;
    std::vector<int> statuses_;
    quint16 port_ = 0;
};

}  // namespace skarvel::test
