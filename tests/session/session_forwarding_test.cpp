/*
 * Checks that a session forwards to a local SiDS server only the frames that arrive over the live
 * KISS link, never those read from a capture file, and that forwarding stays off when the URL or
 * spool path cannot be used while reception goes on. Each test builds a session from Settings,
 * which points it at a KISS TCP server and a SidsTestServer, both opened in SetUp. The test then
 * plays the KISS server by writing frames into the accepted socket. It waits with WaitFor until
 * the session's tables or forwarder have caught up, and reads back the posts the SiDS server kept.
 */
#include "session/session.h"

#include "core/clock.h"

#include "capture_encoding.h"
#include "support/recording_sink.h"
#include "support/sids_test_server.h"
#include "support/test_frames.h"
#include "support/text_printer.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace skarvel {
namespace {

using capturegen::KissDataFrame;
using test::PassBeaconFrame;
using test::PassObcFrame;
using test::RecordingSink;
using test::SidsTestServer;
using test::WaitFor;

// Both servers listen on ephemeral localhost ports, and the session connects out to kissServer, so
// the test itself stands in for the KISS server.
class SessionForwardingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(kissServer.listen(QHostAddress::LocalHost));
        // Listen returns 0 when it fails, so a nonzero port means the server is up; Url() later
        // builds its address from that port.
        ASSERT_NE(sidsServer.Listen(), 0);
    }

    // Only the forwarding URL differs between tests; the capture folder is the temporary folder,
    // so capture files and the spool are made there and go with it.
    Config Settings(const QString& url) const
    {
        Config config;
        config.RemoteHost = u"127.0.0.1"_qs;
        config.RemotePort = kissServer.serverPort();
        config.CapturePath = folder.path();
        config.Forward = {url, u"99999"_qs, u"DL0ABC"_qs, u"52.52"_qs, u"13.4"_qs};
        return config;
    }

    // Only posts answered 2xx count, in arrival order; with the server's default script of 201,
    // every post is accepted.
    QStringList ForwardedFrames() const
    {
        QStringList frames;
        for (const SidsTestServer::Post& post : sidsServer.AcceptedPosts())
            frames << post.Field("frame");
        return frames;
    }

    QTemporaryDir folder;
    QTcpServer kissServer;
    SidsTestServer sidsServer;
    RecordingSink sink;
    SystemClock clock;
};

// The file holds frames 7 and 8, the live link sends frames 1 and 2, and only the hex of 1 and 2
// may reach the server.
TEST_F(SessionForwardingTest, FramesReceivedLiveAreForwardedAndFramesReadFromFilesAreNot)
{
    Session session(Settings(sidsServer.Url()));
    ASSERT_TRUE(session.StartForwarding(sink));
    ASSERT_NE(session.Forwarder(), nullptr);

    const QString file = folder.filePath(u"others.kss"_qs);
    {
        QFile capture(file);
        ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
        capture.write(KissDataFrame(PassObcFrame(7)) + KissDataFrame(PassBeaconFrame(8)));
    }
    session.ReadFile(file, InputKind::KissCapture, sink);
    // The file goes through the same session that already forwards, so a forwarder that took file
    // frames would have had the chance.
    ASSERT_EQ(session.State().tables.ObcCount, 1);

    const std::unique_ptr<LiveLink> link = session.MakeLiveLink(sink, clock);
    link->Start();
    ASSERT_TRUE(WaitFor([&] { return kissServer.hasPendingConnections(); }));
    QTcpSocket* peer = kissServer.nextPendingConnection();
    peer->write(KissDataFrame(PassObcFrame(1)) + KissDataFrame(PassBeaconFrame(2)));
    peer->flush();

    // Waiting for two sends covers both live frames; had file frames been forwarded, the posts
    // checked next would hold frames 7 or 8.
    ASSERT_TRUE(WaitFor([&] { return session.Forwarder()->Sent() == 2; }));
    EXPECT_EQ(ForwardedFrames(),
              (QStringList{QString::fromLatin1(PassObcFrame(1).toHex().toUpper()),
                           QString::fromLatin1(PassBeaconFrame(2).toHex().toUpper())}));
    // One OBC record from the file plus one from the link.
    EXPECT_EQ(session.State().tables.ObcCount, 2);
    // Frames sent as they come are not told one by one.
    EXPECT_EQ(sink.log.filter(u"Forwarding: "_qs).size(), 1) << sink.log.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(folder.filePath(u"quorrel_forward.spool"_qs)));
}

TEST_F(SessionForwardingTest, WithoutAUrlNothingIsForwardedAndUnusableSettingsSaySo)
{
    Session off(Settings(QString()));
    // An empty URL turns forwarding off without a word in the log.
    EXPECT_FALSE(off.StartForwarding(sink));
    EXPECT_TRUE(sink.log.isEmpty());

    // A URL that is not http or https gets one log line and leaves no forwarder.
    Session wrong(Settings(u"ftp://db.satnogs.org/"_qs));
    EXPECT_FALSE(wrong.StartForwarding(sink));
    EXPECT_EQ(wrong.Forwarder(), nullptr);
    EXPECT_EQ(sink.log,
              QStringList{u"Forwarding: off, since the forwarding URL must be an http or https URL with a host"_qs});
}

TEST_F(SessionForwardingTest, ASpoolPathThatIsNoRegularFileLeavesForwardingOffAndReceptionOn)
{
    const QString spool = folder.filePath(u"quorrel_forward.spool"_qs);
    // A named pipe sits where the spool file would be made, at the path the first test shows the
    // spool is created at.
    ASSERT_EQ(::mkfifo(QFile::encodeName(spool).constData(), 0644), 0);
    Session session(Settings(sidsServer.Url()));
    EXPECT_FALSE(session.StartForwarding(sink));
    EXPECT_EQ(session.Forwarder(), nullptr);
    EXPECT_EQ(sink.log,
              QStringList{u"Forwarding: off, since the spool %1 is a named pipe, not a regular file, and is "
                          "left as it is"_qs.arg(spool)});

    // Forwarding is off, yet the live frame must still reach the tables and the day's capture
    // file.
    const std::unique_ptr<LiveLink> link = session.MakeLiveLink(sink, clock);
    link->Start();
    ASSERT_TRUE(WaitFor([&] { return kissServer.hasPendingConnections(); }));
    QTcpSocket* peer = kissServer.nextPendingConnection();
    peer->write(KissDataFrame(PassObcFrame(1)));
    peer->flush();
    ASSERT_TRUE(WaitFor([&] { return session.State().tables.ObcCount == 1; }));
    // The capture file is named after the clock's date, so it is found by pattern rather than by
    // name.
    const QStringList captures = QDir(folder.path()).entryList({u"*.kss"_qs}, QDir::Files);
    ASSERT_EQ(captures.size(), 1);
    QFile capture(folder.filePath(captures.first()));
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    // Only the end is checked, so the test does not depend on what the file holds before the
    // frame.
    EXPECT_TRUE(capture.readAll().endsWith(KissDataFrame(PassObcFrame(1))));
    // All posts, not only accepted ones: no request may have been made at all.
    EXPECT_TRUE(sidsServer.posts.empty());
}

}  // namespace
}  // namespace skarvel
