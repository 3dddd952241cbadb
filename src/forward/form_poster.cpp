#include "forward/form_poster.h"

#include <QByteArrayView>
#include <QFile>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace skarvel {

namespace {

// The status of an answer's status line ("HTTP/1.1 201 Created"), or 0 for any other line.
int StatusOfLine(QByteArrayView line)
{
    if (!line.startsWith("HTTP/"))
        return 0;
    const qsizetype space = line.indexOf(' ');
    if (space < 0 || line.size() < space + 4)
        return 0;
    int status = 0;
    for (const char digit : line.sliced(space + 1, 3)) {
        if (digit < '0' || digit > '9')
            return 0;
        status = status * 10 + (digit - '0');
    }
    return status;
}

// The answer's body is never read: a server that sends one without end cannot fill memory.
size_t RefuseBody(char*, size_t, size_t, void*)
{
    return 0;
}

}  // namespace

FormPoster::FormPoster(QString trustedCertificates, QObject* parent)
    : QObject(parent), trustedCertificates_(std::move(trustedCertificates))
{
    // Counted by libcurl: each poster's cleanup undoes only its own.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &FormPoster::OnSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &FormPoster::OnTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
}

FormPoster::~FormPoster()
{
    Abort();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

bool FormPoster::Post(const QUrl& url, const QByteArray& formBody)
{
    if (easy_)
        return false;
    CURL* easy = curl_easy_init();
    if (!easy)
        return false;
    easy_ = easy;
    url_ = url.toEncoded();
    body_ = formBody;
    status_ = 0;
    error_[0] = '\0';
    headers_ = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    // The body goes with the request, without waiting for a "100 Continue".
    headers_ = curl_slist_append(headers_, "Expect:");

    curl_easy_setopt(easy, CURLOPT_URL, url_.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "skarvel-decoder/" PROJECT_VERSION);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // libcurl sends a request again when a connection it reused turns out closed; a fresh
    // connection for every post, closed after it, leaves every resend to the caller.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trustedCertificates_.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, QFile::encodeName(trustedCertificates_).constData());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &FormPoster::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &RefuseBody);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A post given up while its server's name is looked up does not wait for the lookup.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_multi_add_handle(multi_, easy);
    return true;
}

int FormPoster::OnSocket(void*, int socket, int what, void* self, void*)
{
    FormPoster& poster = *static_cast<FormPoster*>(self);
    auto found = poster.watches_.find(socket);
    if (what == CURL_POLL_REMOVE) {
        if (found != poster.watches_.end()) {
            // Perhaps called from the very notifier's signal: it goes once that is over.
            for (QSocketNotifier* notifier : {found->second.read, found->second.write}) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
            poster.watches_.erase(found);
        }
        return 0;
    }
    if (found == poster.watches_.end()) {
        SocketWatch watch{new QSocketNotifier(socket, QSocketNotifier::Read, &poster),
                          new QSocketNotifier(socket, QSocketNotifier::Write, &poster)};
        connect(watch.read, &QSocketNotifier::activated, &poster,
                [&poster, socket] { poster.Act(socket, CURL_CSELECT_IN); });
        connect(watch.write, &QSocketNotifier::activated, &poster,
                [&poster, socket] { poster.Act(socket, CURL_CSELECT_OUT); });
        found = poster.watches_.emplace(socket, watch).first;
    }
    found->second.read->setEnabled((what & CURL_POLL_IN) != 0);
    found->second.write->setEnabled((what & CURL_POLL_OUT) != 0);
    return 0;
}

int FormPoster::OnTimer(void*, long milliseconds, void* self)
{
    FormPoster& poster = *static_cast<FormPoster*>(self);
    if (milliseconds < 0)
        poster.timer_.stop();
    else
        poster.timer_.start(static_cast<int>(std::min<long>(milliseconds, INT_MAX)));
    return 0;
}

size_t FormPoster::OnHeader(char* bytes, size_t size, size_t count, void* self)
{
    FormPoster& poster = *static_cast<FormPoster*>(self);
    const size_t length = size * count;
    // An interim 1xx answer is followed by the real one; the first final status is all that
    // is used, so reading stops at its line.
    const int status = StatusOfLine(QByteArrayView(bytes, static_cast<qsizetype>(length)));
    if (status >= 200) {
        poster.status_ = status;
        return 0;
    }
    return length;
}

void FormPoster::Act(int socket, int events)
{
    int running = 0;
    curl_multi_socket_action(multi_, socket, events, &running);
    TakeFinished();
}

void FormPoster::TakeFinished()
{
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != easy_)
            continue;
        const int status = status_;
        const QString failure = status == 0 ? Failure(message->data.result) : QString();
        Abort();
        emit Answered(status, failure);
        return;
    }
}

QString FormPoster::Failure(int result) const
{
    QString text = error_[0] != '\0' ? QString::fromLocal8Bit(error_)
                                     : QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(result)));
    // libcurl's words for a failed connection leave out the system's reason ("Connection refused").
    long systemError = 0;
    curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &systemError);
    if (systemError != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(static_cast<int>(systemError)));
        if (!text.contains(reason))
            text += QStringLiteral(" (") + reason + u')';
    }
    return text;
}

void FormPoster::Abort()
{
    if (!easy_)
        return;
    // Closes the post's connection, whatever state it is in.
    curl_multi_remove_handle(multi_, easy_);
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
    easy_ = nullptr;
    headers_ = nullptr;
}

}  // namespace skarvel
