#include "forward/frame_forwarder.h"
#include "forward/spool_record.h"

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

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using test::PassBeaconFrame;
using test::PassObcFrame;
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
    FrameForwarder& StartForwarder(const ForwardSettings& settings = Quick)
    {
        forwarder.reset();
        forwarder =
            std::make_unique<FrameForwarder>(ForwardTarget{QUrl(server->Url()), Station}, SpoolPath(), sink, settings);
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

    static constexpr ForwardSettings Quick{.firstPause = 20ms, .longestPause = 50ms, .postTimeout = 5s};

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
    ASSERT_TRUE(WaitFor([&] { return sink.log.filter(u"Connection refused"_qs).size() >= 1; }));
    EXPECT_EQ(forwarding.Waiting(), 1);
    ASSERT_EQ(server->Listen(static_cast<quint16>(url.port())), url.port());
    ASSERT_TRUE(WaitFor([&] { return forwarding.Waiting() == 0; }));
    EXPECT_EQ(AcceptedFrames(), QStringList{Hex(PassObcFrame(3))});
}

TEST_F(FrameForwarderTest, ARestartLosesNothingFromTheSpoolAndSendsNothingTwice)
{
    server->Answer({503});
    FrameForwarder& first =
        StartForwarder({.firstPause = 20ms, .longestPause = 50ms, .postTimeout = 5s, .spoolLimit = 3});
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

    const size_t posts = server->posts.size();
    StartForwarder();
    QTest::qWait(100);
    EXPECT_EQ(server->posts.size(), posts);
}

TEST_F(FrameForwarderTest, AServerWhoseCertificateIsNotTrustedGetsNoFrame)
{
    // A self-signed certificate for 127.0.0.1 that no system trusts, made for this test alone.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(
        QSslCertificate::fromPath(QStringLiteral(SKARVEL_FORWARD_FIXTURES "/self_signed_cert.pem")).value(0));
    QFile key(QStringLiteral(SKARVEL_FORWARD_FIXTURES "/self_signed_key.pem"));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    QSslServer impostor;
    impostor.setSslConfiguration(tls);
    ASSERT_TRUE(impostor.listen(QHostAddress::LocalHost));
    int handshakes = 0;
    QObject::connect(&impostor, &QSslServer::startedEncryptionHandshake, [&] { ++handshakes; });

    forwarder = std::make_unique<FrameForwarder>(
        ForwardTarget{QUrl(u"https://127.0.0.1:%1/api/telemetry/"_qs.arg(impostor.serverPort())), Station}, SpoolPath(),
        sink, Quick);
    ASSERT_TRUE(forwarder->Start());
    forwarder->Take(PassObcFrame(1), PassStart);
    ASSERT_TRUE(WaitFor([&] { return !sink.log.filter(u"SSL handshake failed"_qs).isEmpty(); }))
        << sink.log.join(u'\n').toStdString();
    EXPECT_GE(handshakes, 1);
    EXPECT_EQ(forwarder->Waiting(), 1);
    EXPECT_EQ(forwarder->Sent(), 0);
}

}  // namespace
}  // namespace skarvel
