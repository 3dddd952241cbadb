#include "forward/frame_forwarder.h"
#include "core/spool_record.h"

#include "raw_http_server.h"
#include "support/recording_sink.h"
#include "support/sids_test_server.h"
#include "support/test_frames.h"
#include "support/text_printer.h"
#include "support/wait_for.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using test::PassBeaconFrame;
using test::PassObcFrame;
using test::RawHttpServer;
using test::RecordingSink;
using test::SidsTestServer;
using test::WaitFor;

const SidsStation Station{99999, u"DL0ABC"_qs, 52.52, 13.4};
// 2022-08-30 12:00:00 UTC and some milliseconds.
constexpr UtcMilliseconds PassStart = 1661860800000;

class FrameForwarderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        server.emplace(std::vector<int>{503, 503, 503, 201});
        ASSERT_NE(server->Listen(), 0);
    }

    // A forwarder of this run of the program; the one before it ends first.
    FrameForwarder& StartForwarder(const ForwardSettings& settings = Quick(), const QString& url = {})
    {
        forwarder.reset();
        forwarder = std::make_unique<FrameForwarder>(ForwardTarget{QUrl(url.isEmpty() ? server->Url() : url), Station},
                                                     SpoolPath(), sink, settings);
        EXPECT_TRUE(forwarder->Start());
        return *forwarder;
    }

    QString SpoolPath() const { return folder.filePath(u"quorrel_forward.spool"_qs); }

    // The frames the server took, in the order it took them.
    QStringList AcceptedFrames() const
    {
        QStringList frames;
        for (const SidsTestServer::Post& post : server->AcceptedPosts())
            frames << post.Field("frame");
        return frames;
    }

    static QString Hex(const QByteArray& frame) { return QString::fromLatin1(frame.toHex().toUpper()); }

    static ForwardSettings Quick()
    {
        ForwardSettings settings;
        settings.firstPause = 20ms;
        settings.longestPause = 50ms;
        settings.postTimeout = 5s;
        return settings;
    }

    QTemporaryDir folder;
    std::optional<SidsTestServer> server;
    RecordingSink sink;
    std::unique_ptr<FrameForwarder> forwarder;
};

TEST_F(FrameForwarderTest, EveryFrameArrivesOnceWithTheConventionsFieldsThoughTheServerRefusesAtFirst)
{
    FrameForwarder& forwarding = StartForwarder();
    const QByteArray frames[] = {PassObcFrame(1), PassBeaconFrame(2), PassObcFrame(3)};
    for (int i = 0; i < 3; ++i)
        forwarding.Take(frames[i], PassStart + 137 + 10000 * i);
    // A station on the ground that the TNC heard too.
    QByteArray other = PassObcFrame(4);
    other[7] = static_cast<char>('D' << 1);
    forwarding.Take(other, PassStart);

    ASSERT_TRUE(WaitFor([&] { return server->AcceptedPosts().size() == 3 && forwarding.Waiting() == 0; }));
    EXPECT_EQ(AcceptedFrames(), (QStringList{Hex(frames[0]), Hex(frames[1]), Hex(frames[2])}));
    EXPECT_EQ(server->posts.size(), 6u);
    const std::vector<SidsTestServer::Post> accepted = server->AcceptedPosts();
    const SidsTestServer::Post& first = accepted.front();
    EXPECT_EQ(first.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(first.Field("noradID"), u"99999"_qs);
    EXPECT_EQ(first.Field("source"), u"DL0ABC"_qs);
    EXPECT_EQ(first.Field("timestamp"), u"2022-08-30T12:00:00.137Z"_qs);
    EXPECT_EQ(first.Field("locator"), u"longLat"_qs);
    EXPECT_EQ(first.Field("longitude"), u"13.400E"_qs);
    EXPECT_EQ(first.Field("latitude"), u"52.520N"_qs);
    EXPECT_EQ(first.Field("version"), QStringLiteral(PROJECT_VERSION));
    EXPECT_EQ(accepted[2].Field("timestamp"), u"2022-08-30T12:00:20.137Z"_qs);
    EXPECT_EQ(forwarding.Sent(), 3);

    // The pauses grow up to their longest; the log tells every failure and the recovery.
    const QString host = u"127.0.0.1 answered HTTP 503; 0 sent, 3 waiting, next try in "_qs;
    EXPECT_EQ(sink.log.filter(host + u"0.02 s"_qs).size(), 1);
    EXPECT_EQ(sink.log.filter(host + u"0.04 s"_qs).size(), 1);
    EXPECT_EQ(sink.log.filter(host + u"0.05 s"_qs).size(), 1);
    EXPECT_TRUE(sink.log.contains(u"Forwarding: 127.0.0.1 takes frames again; 1 sent, 2 waiting"_qs))
        << sink.log.join(u'\n').toStdString();
    EXPECT_EQ(sink.log.last(), u"Forwarding: 3 sent, 0 waiting"_qs);
    EXPECT_EQ(sink.log.first(),
              u"Forwarding: live frames of the satellite go to %1 as DL0ABC (NORAD 99999); 0 sent, 0 waiting"_qs.arg(
                  server->Url()));
}

TEST_F(FrameForwarderTest, ARefusedFrameIsDroppedAndANetworkFailureRetried)
{
    server->Answer({400, 429, 201});
    FrameForwarder& forwarding = StartForwarder();
    forwarding.Take(PassObcFrame(1), PassStart);
    forwarding.Take(PassObcFrame(2), PassStart + 1);
    ASSERT_TRUE(WaitFor([&] { return forwarding.Waiting() == 0; }));
    EXPECT_EQ(AcceptedFrames(), QStringList{Hex(PassObcFrame(2))});
    EXPECT_TRUE(sink.log.contains(
        u"Forwarding: 127.0.0.1 answered HTTP 400 to the frame received 2022-08-30T12:00:00.000Z: it is dropped"_qs))
        << sink.log.join(u'\n').toStdString();
    EXPECT_EQ(sink.log.filter(u"answered HTTP 429"_qs).size(), 1);

    // A server that has gone: the frame waits and is sent once it is back.
    const QUrl url(server->Url());
    server.emplace(std::vector<int>{201});
    forwarding.Take(PassObcFrame(3), PassStart + 2);
    ASSERT_TRUE(WaitFor([&] { return sink.log.filter(u"Connection refused"_qs).size() >= 1; }))
        << sink.log.join(u'\n').toStdString();
    EXPECT_EQ(forwarding.Waiting(), 1);
    ASSERT_EQ(server->Listen(static_cast<quint16>(url.port())), url.port());
    ASSERT_TRUE(WaitFor([&] { return forwarding.Waiting() == 0; }));
    EXPECT_EQ(AcceptedFrames(), QStringList{Hex(PassObcFrame(3))});
}

TEST_F(FrameForwarderTest, ARestartLosesNothingFromTheSpoolAndSendsNothingTwice)
{
    server->Answer({503});
    ForwardSettings bounded = Quick();
    bounded.spoolLimit = 3;
    FrameForwarder& first = StartForwarder(bounded);
    for (int i = 1; i <= 4; ++i)
        first.Take(PassObcFrame(i), PassStart + i);
    ASSERT_TRUE(WaitFor([&] { return server->posts.size() >= 2; }));
    EXPECT_EQ(first.Waiting(), 3);
    EXPECT_TRUE(sink.log.contains(u"Forwarding: the spool holds 3 frames, as many as it takes: newer frames are not "
                                  "forwarded until it has room (the capture keeps them)"_qs))
        << sink.log.join(u'\n').toStdString();

    // The program ends in the middle of writing a fourth record, as in a power cut.
    forwarder.reset();
    {
        QFile spool(SpoolPath());
        ASSERT_TRUE(spool.open(QIODevice::Append));
        spool.write(EncodeSpoolRecord({SpoolRecordKind::Frame, 99, PassStart, PassObcFrame(9)}).first(40));
    }
    server->Answer({201});
    sink.log.clear();
    FrameForwarder& next = StartForwarder();
    EXPECT_EQ(sink.log.first(),
              u"Forwarding: 40 bytes that the spool was taking when the program stopped were dropped"_qs);
    ASSERT_TRUE(WaitFor([&] { return next.Waiting() == 0; }));
    EXPECT_EQ(AcceptedFrames(), (QStringList{Hex(PassObcFrame(1)), Hex(PassObcFrame(2)), Hex(PassObcFrame(3))}));
    EXPECT_EQ(server->AcceptedPosts()[1].Field("timestamp"), u"2022-08-30T12:00:00.002Z"_qs);

    // A forwarder started on the emptied spool sends only the frame it takes next.
    const size_t posts = server->posts.size();
    FrameForwarder& last = StartForwarder();
    last.Take(PassObcFrame(5), PassStart + 5);
    ASSERT_TRUE(WaitFor([&] { return last.Waiting() == 0; }));
    ASSERT_EQ(server->posts.size(), posts + 1);
    EXPECT_EQ(server->posts.back().Field("frame"), Hex(PassObcFrame(5)));
}

TEST_F(FrameForwarderTest, OnlyAServerWhoseCertificateIsTrustedGetsFrames)
{
    // A self-signed certificate for 127.0.0.1 that no system trusts, made for these tests alone.
    const QString certificate = QStringLiteral(SKARVEL_FORWARD_FIXTURES "/self_signed_cert.pem");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate::fromPath(certificate).value(0));
    QFile key(QStringLiteral(SKARVEL_FORWARD_FIXTURES "/self_signed_key.pem"));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));

    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        auto tlsServer = std::make_unique<QSslServer>();
        tlsServer->setSslConfiguration(tls);
        int handshakes = 0;
        QObject::connect(tlsServer.get(), &QSslServer::startedEncryptionHandshake, [&] { ++handshakes; });
        RawHttpServer https(RawHttpServer::Manner::Created, std::move(tlsServer));
        ASSERT_NE(https.Listen(), 0);
        QFile::remove(SpoolPath());
        sink.log.clear();

        ForwardSettings settings = Quick();
        if (trusted)
            settings.trustedCertificates = certificate;
        FrameForwarder& forwarding = StartForwarder(settings, https.Url("https"));
        forwarding.Take(PassObcFrame(1), PassStart);
        if (trusted) {
            ASSERT_TRUE(WaitFor([&] { return forwarding.Sent() == 1; })) << sink.log.join(u'\n').toStdString();
            EXPECT_EQ(https.posts, 1);
        } else {
            ASSERT_TRUE(WaitFor([&] { return !sink.log.filter(u"SSL certificate problem"_qs).isEmpty(); }))
                << sink.log.join(u'\n').toStdString();
            EXPECT_GE(handshakes, 1);
            EXPECT_EQ(https.posts, 0);
            EXPECT_EQ(forwarding.Waiting(), 1);
        }
        forwarder.reset();
    }
}

TEST_F(FrameForwarderTest, AnAnswerIsTakenByItsStatusAndItsEndlessBodyIsNotRead)
{
    RawHttpServer endless(RawHttpServer::Manner::EndlessBody);
    ASSERT_NE(endless.Listen(), 0);
    FrameForwarder& forwarding = StartForwarder(Quick(), endless.Url());
    forwarding.Take(PassObcFrame(1), PassStart);
    forwarding.Take(PassObcFrame(2), PassStart + 1);

    // Each post is done once its status is known, and its connection closed at once, long
    // before the minute of its timeout: what the server could push stays what the system's
    // buffers take.
    ASSERT_TRUE(WaitFor([&] { return forwarding.Sent() == 2 && endless.closedByPeer == 2; }))
        << sink.log.join(u'\n').toStdString();
    EXPECT_EQ(endless.posts, 2);
    EXPECT_EQ(forwarding.Waiting(), 0);
    EXPECT_LT(endless.bodyBytesWritten, 64 * 1024 * 1024);
}

TEST_F(FrameForwarderTest, AServerThatClosesWithoutAnAnswerGetsOnePostPerTry)
{
    RawHttpServer mute(RawHttpServer::Manner::CloseUnanswered);
    ASSERT_NE(mute.Listen(), 0);
    // A pause far longer than the test, so that every post the server gets belongs to the
    // first try; the URL's credentials stay out of the log.
    ForwardSettings patient = Quick();
    patient.firstPause = std::chrono::hours(1);
    const QString url = u"http://ham:secret@127.0.0.1:%1/api/telemetry/"_qs.arg(QUrl(mute.Url()).port());
    FrameForwarder& forwarding = StartForwarder(patient, url);
    forwarding.Take(PassObcFrame(1), PassStart);

    ASSERT_TRUE(WaitFor([&] { return !sink.log.filter(u"next try in 3600 s"_qs).isEmpty(); }))
        << sink.log.join(u'\n').toStdString();
    EXPECT_EQ(mute.posts, 1);
    EXPECT_EQ(forwarding.Waiting(), 1);
    EXPECT_TRUE(sink.log.filter(u"secret"_qs).isEmpty()) << sink.log.join(u'\n').toStdString();
    EXPECT_TRUE(sink.log.filter(u"ham"_qs).isEmpty()) << sink.log.join(u'\n').toStdString();
}

TEST_F(FrameForwarderTest, TheCountsAreToldOnChangesOfStateAndOnceInAWhileNotForEveryFrame)
{
    server->Answer({201});
    FrameForwarder& forwarding = StartForwarder();
    for (int i = 1; i <= 3; ++i) {
        forwarding.Take(PassObcFrame(i), PassStart + i);
        ASSERT_TRUE(WaitFor([&] { return forwarding.Sent() == i; }));
    }
    EXPECT_EQ(sink.log.filter(u"Forwarding: "_qs).size(), 1) << sink.log.join(u'\n').toStdString();

    // Once in a while the counts are told, if they changed since they were last.
    ForwardSettings often = Quick();
    often.countsInterval = 20ms;
    sink.log.clear();
    FrameForwarder& next = StartForwarder(often);
    next.Take(PassObcFrame(4), PassStart + 4);
    ASSERT_TRUE(WaitFor([&] { return sink.log.contains(u"Forwarding: 1 sent, 0 waiting"_qs); }))
        << sink.log.join(u'\n').toStdString();
    // Counts that have not changed since are not told again.
    QTest::qWait(100);
    EXPECT_EQ(sink.log.filter(u"1 sent, 0 waiting"_qs).size(), 1) << sink.log.join(u'\n').toStdString();
}

TEST_F(FrameForwarderTest, EveryWholeFrameAroundADamagedRecordIsForwardedInOrder)
{
    server->Answer({503});
    FrameForwarder& first = StartForwarder();
    for (int i = 1; i <= 5; ++i)
        first.Take(PassObcFrame(i), PassStart + i);
    forwarder.reset();
    // The third record's length is damaged, as by a disk error.
    QFile spool(SpoolPath());
    ASSERT_TRUE(spool.open(QIODevice::ReadWrite));
    const qint64 third = ForwardSpoolKind.header.size()
        + 2 * EncodeSpoolRecord({SpoolRecordKind::Frame, 1, PassStart, PassObcFrame(1)}).size();
    ASSERT_TRUE(spool.seek(third + 3));
    spool.write("\x7F");
    spool.close();

    server->Answer({201});
    sink.log.clear();
    FrameForwarder& next = StartForwarder();
    ASSERT_TRUE(WaitFor([&] { return next.Waiting() == 0; }));
    EXPECT_EQ(AcceptedFrames(),
              (QStringList{Hex(PassObcFrame(1)), Hex(PassObcFrame(2)), Hex(PassObcFrame(4)), Hex(PassObcFrame(5))}));
    EXPECT_EQ(
        sink.log.first(),
        u"Forwarding: %1 damaged bytes at byte %2 of the spool were skipped; the whole frames before and after "
        "them wait as before"_qs.arg(EncodeSpoolRecord({SpoolRecordKind::Frame, 3, PassStart, PassObcFrame(3)}).size())
            .arg(third));
    EXPECT_TRUE(sink.log.filter(u"when the program stopped"_qs).isEmpty());
}

TEST_F(FrameForwarderTest, ASpoolThatIsNoRegularFileLeavesForwardingOff)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(SpoolPath()).constData(), 0644), 0);
    FrameForwarder fifo(ForwardTarget{QUrl(server->Url()), Station}, SpoolPath(), sink, Quick());
    EXPECT_FALSE(fifo.Start());
    EXPECT_EQ(sink.log,
              QStringList{u"Forwarding: off, since the spool %1 is a named pipe, not a regular file, and "
                          "is left as it is"_qs.arg(SpoolPath())});
    fifo.Take(PassObcFrame(1), PassStart);
    QTest::qWait(50);
    EXPECT_TRUE(server->posts.empty());
}

}  // namespace
}  // namespace skarvel
