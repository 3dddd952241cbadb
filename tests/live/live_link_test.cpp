#include "live/live_link.h"
#include "core/program_state.h"
#include "inputs/kiss_file_reader.h"

#include "live_test_support.h"

#include "capture_encoding.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using capturegen::KissDataFrame;
using capturegen::KissFrame;
using test::DecodedValues;
using test::EscapedObcFrame;
using test::FixedClock;
using test::PassBeaconFrame;
using test::RecordingSink;
using test::Utc;
using test::WaitFor;

const QString LiveStamp = QStringLiteral("2022-08-30 12:00:00.500");

class LiveLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        sink.Watch(state);
    }

    LiveServer LinkConfig(bool reconnect = false) const
    {
        return {QStringLiteral("127.0.0.1"), server.serverPort(), reconnect, folder.path()};
    }

    // The server side of the link's connection.
    QTcpSocket* Accept()
    {
        if (!WaitFor([this] { return server.hasPendingConnections(); }))
            return nullptr;
        return server.nextPendingConnection();
    }

    static void Send(QTcpSocket* peer, const QByteArray& bytes)
    {
        peer->write(bytes);
        peer->flush();
    }

    // Waits until a try of a link retrying every interval, timed from now, would have come: a
    // second link, which tries twice as far apart and is refused, has tried again. Its wait
    // starts after any the first link had started, so once it is over theirs is too.
    void AwaitRetryMoment(std::chrono::milliseconds interval)
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        ProgramState otherState;
        test::RecordingSink otherSink;
        LiveLink other(LiveServer{QStringLiteral("127.0.0.1"), port, true, folder.path()}, otherState, otherSink, clock,
                       {.retryInterval = 2 * interval});
        int refusals = 0;
        QObject::connect(&other, &LiveLink::Lost, [&refusals] { ++refusals; });
        other.Start();
        ASSERT_TRUE(WaitFor([&] { return refusals >= 2; }));
        other.Stop();
    }

    QString CaptureFile() const { return folder.filePath(QStringLiteral("2022-08-30_quorrel.kss")); }

    QTemporaryDir folder;
    QTcpServer server;
    FixedClock clock{Utc(2022, 8, 30, 12, 0, 0, 500)};
    ProgramState state;
    RecordingSink sink;
};

TEST_F(LiveLinkTest, DecodesEveryFrameHoweverTheStreamIsCutAndCapturesThemReadably)
{
    LiveLink link(LinkConfig(), state, sink, clock);
    link.Start();
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    RecordTables& tables = state.tables;

    // A TNC that sends a FEND only after each frame: the connection's first frame has none
    // in front, and is decoded all the same.
    Send(peer, KissDataFrame(EscapedObcFrame(1)).sliced(1));
    ASSERT_TRUE(WaitFor([&] { return tables.ObcCount == 1; }));
    EXPECT_EQ(sink.selectedChannels.size(), 1u);
    EXPECT_EQ(sink.log.value(0), LiveStamp + QStringLiteral(" | len:  | 142"));
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).RxTimestamp(), LiveStamp);
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).RxTime, Utc(2022, 8, 30, 12, 0, 0, 500).toMSecsSinceEpoch());
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).Values.All(), DecodedValues(EscapedObcFrame(1)));
    // Not in a file read: the capture step's stamp stays for what comes next.
    EXPECT_EQ(state.LastStamp.text, LiveStamp + QStringLiteral(" UTC"));

    // Two frames in one write: both decoded, one refresh.
    Send(peer, KissDataFrame(EscapedObcFrame(2)) + KissDataFrame(PassBeaconFrame(5)));
    ASSERT_TRUE(WaitFor([&] { return tables.BeaconCount == 1; }));
    EXPECT_EQ(tables.ObcCount, 2);
    EXPECT_EQ(sink.selectedChannels.size(), 2u);
    EXPECT_EQ(tables.Record(TableKind::Beacon, 1).Values.All(), DecodedValues(PassBeaconFrame(5)));

    // A frame split over two writes, between FESC and TFEND of its escaped last byte.
    const QByteArray split = KissDataFrame(EscapedObcFrame(3));
    Send(peer, split.first(split.size() - 2));
    QTest::qWait(50);
    Send(peer, split.last(2));
    ASSERT_TRUE(WaitFor([&] { return tables.ObcCount == 3; }));

    // Another KISS port's command byte is a data frame all the same.
    Send(peer, KissFrame(0x10, EscapedObcFrame(4, Fesc)));
    ASSERT_TRUE(WaitFor([&] { return tables.ObcCount == 4; }));
    EXPECT_EQ(sink.log.size(), 5);
    EXPECT_EQ(sink.selectedChannels.back(), state.SelectedChannel);

    // The day's file gives back the same records, stamped by its time-stamp frames.
    ProgramState readBack;
    RecordingSink readSink;
    ReadKissFile(CaptureFile(), readBack, readSink);
    ASSERT_EQ(readBack.tables.ObcCount, 4);
    ASSERT_EQ(readBack.tables.BeaconCount, 1);
    for (const auto& [table, count] : {std::pair{TableKind::Obc, 4}, std::pair{TableKind::Beacon, 1}}) {
        for (int i = 1; i <= count; ++i) {
            EXPECT_EQ(readBack.tables.Record(table, i).Values, tables.Record(table, i).Values) << i;
            EXPECT_EQ(readBack.tables.Record(table, i).RxTimestamp(), LiveStamp + QStringLiteral(" UTC")) << i;
        }
    }
}

TEST_F(LiveLinkTest, LiveFramesDuringAFileReadLeaveTheFilesStampAlone)
{
    const QString file = folder.filePath(QStringLiteral("pass.kss"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("\xC0\x09") + "2021-05-04 03:02:01.000 UTC" + QByteArray(1, '\xC0')
                  + KissDataFrame(EscapedObcFrame(1)) + KissDataFrame(EscapedObcFrame(2)));
    }
    // After each record of the file a live frame arrives, as between a load's batches.
    LiveReception reception(state, sink, clock, LiveCapture(folder.path()));
    struct LiveBetween : TableSubscriber {
        std::function<void()> live;
        bool inLive = false;
        void RecordsComplete(TableKind, int, int) override
        {
            if (std::exchange(inLive, true))
                return;
            live();
            inLive = false;
        }
    } between;
    between.live = [&] {
        AssembledFrames read;
        read.frames << KissDataFrame(EscapedObcFrame(9));
        reception.HandleRead(read);
    };
    state.streams.Subscribe(between);

    ReadKissFile(file, state, sink);
    state.streams.Unsubscribe(between);

    // Live records carry the bare clock stamp; every other record is the file's and must keep
    // the file's stamp, not the one a live frame's capture step leaves behind.
    int fileRecords = 0;
    for (int i = 1; i <= state.tables.ObcCount; ++i) {
        const QString& stamp = state.tables.Record(TableKind::Obc, i).RxTimestamp();
        if (stamp == LiveStamp)
            continue;
        EXPECT_EQ(stamp, QStringLiteral("2021-05-04 03:02:01.000 UTC")) << i;
        ++fileRecords;
    }
    EXPECT_EQ(fileRecords, 2);
    EXPECT_GT(state.tables.ObcCount, 2);
}

TEST_F(LiveLinkTest, FullDiskIsReportedAndReceptionGoesOn)
{
    // The day's file opens but takes no byte, as on a full disk.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), CaptureFile()));
    LiveLink link(LinkConfig(), state, sink, clock);
    link.Start();
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);

    for (int frame = 1; frame <= 2; ++frame) {
        const QByteArray block = KissDataFrame(EscapedObcFrame(frame));
        Send(peer, block);
        ASSERT_TRUE(WaitFor([&] { return state.tables.ObcCount == frame; }));
        EXPECT_EQ(sink.LastStatus(),
                  QStringLiteral("%1 bytes could not be added to %2: No space left on device")
                      .arg(block.size())
                      .arg(QDir::toNativeSeparators(CaptureFile())));
    }
    EXPECT_EQ(link.StateNumber(), StateConnected);
}

TEST_F(LiveLinkTest, NoHostOrAnUnusablePortIsAnErrorAtOnce)
{
    const std::pair<QString, int> configurations[] = {
        {QString(), 8001}, {QStringLiteral("127.0.0.1"), 0}, {QStringLiteral("127.0.0.1"), 70000}};
    for (const auto& [host, port] : configurations) {
        LiveLink link(LiveServer{host, port, true, folder.path()}, state, sink, clock, {.retryInterval = 10ms});
        link.Start();
        EXPECT_EQ(link.StateNumber(), StateError) << host.toStdString() << ":" << port;
        link.Stop();
        EXPECT_EQ(link.StateNumber(), StateClosed);
    }
}

TEST_F(LiveLinkTest, FullTableAndCaptureBoundAreToldAndReceptionGoesOn)
{
    state.tables.SetCount(TableKind::Obc, RecordLimit);
    const QByteArray block = KissDataFrame(EscapedObcFrame(1));
    // Room for two frames in each capture file.
    LiveLink link(LinkConfig(), state, sink, clock, {.captureFileLimit = 2 * (30 + block.size())});
    link.Start();
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    for (int frame = 1; frame <= 3; ++frame) {
        Send(peer, block);
        ASSERT_TRUE(WaitFor([&] { return sink.log.filter(" | len: ").size() == frame; }));
    }
    EXPECT_EQ(state.tables.ObcCount, RecordLimit);
    const QString nextFile = folder.filePath(QStringLiteral("2022-08-30_quorrel_2.kss"));
    EXPECT_EQ(sink.LastStatus(),
              QStringLiteral("%1 bytes has been added to %2; 3 frames not stored (table full)")
                  .arg(block.size())
                  .arg(QDir::toNativeSeparators(nextFile)));
    EXPECT_EQ(sink.log.filter("table is full").size(), 1);
    EXPECT_TRUE(
        sink.log.contains("The OBC table is full (32767 records): frames are still captured but no longer shown"));
    EXPECT_EQ(sink.log.filter("reception goes on in " + QDir::toNativeSeparators(nextFile)).size(), 1);

    // Both files read back, every frame in them.
    int frames = 0;
    for (const QString& file : {CaptureFile(), nextFile}) {
        ProgramState readBack;
        RecordingSink readSink;
        ReadKissFile(file, readBack, readSink);
        frames += readBack.tables.ObcCount;
    }
    EXPECT_EQ(frames, 3);
}

TEST_F(LiveLinkTest, RefusedConnectionIsAnErrorAndIsNotRetriedUnasked)
{
    const quint16 port = server.serverPort();
    server.close();
    LiveLink link(LinkConfig(), state, sink, clock, {.retryInterval = 20ms});
    link.Start();
    EXPECT_TRUE(WaitFor([&] { return link.StateNumber() == StateError; }));
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    AwaitRetryMoment(20ms);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_EQ(link.StateNumber(), StateError);
}

TEST_F(LiveLinkTest, PeerClosingIsShownUntilStopped)
{
    LiveLink link(LinkConfig(), state, sink, clock, {.retryInterval = 20ms});
    link.Start();
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitFor([&] { return link.StateNumber() == StateConnected; }));

    peer->disconnectFromHost();
    EXPECT_TRUE(WaitFor([&] { return link.StateNumber() == StatePeerClosing; }));
    AwaitRetryMoment(20ms);
    EXPECT_EQ(link.StateNumber(), StatePeerClosing);
    EXPECT_FALSE(server.hasPendingConnections());

    link.Stop();
    EXPECT_EQ(link.StateNumber(), StateClosed);
}

TEST_F(LiveLinkTest, ReconnectsAfterTheServerRestartsWhenAsked)
{
    const quint16 port = server.serverPort();
    LiveLink link(LinkConfig(true), state, sink, clock, {.retryInterval = 50ms});
    int losses = 0;
    QObject::connect(&link, &LiveLink::Lost, [&losses] { ++losses; });
    link.Start();
    QTcpSocket* peer = Accept();
    ASSERT_NE(peer, nullptr);

    server.close();
    peer->disconnectFromHost();
    // The drop, then a refused try.
    ASSERT_TRUE(WaitFor([&] { return losses >= 2; }));
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));

    QTcpSocket* again = Accept();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(WaitFor([&] { return link.StateNumber() == StateConnected; }));
    Send(again, KissDataFrame(EscapedObcFrame(1)));
    EXPECT_TRUE(WaitFor([&] { return state.tables.ObcCount == 1; }));

    // Once stopped, the link stays down.
    link.Stop();
    again->disconnectFromHost();
    AwaitRetryMoment(50ms);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_EQ(link.StateNumber(), StateClosed);
}

}  // namespace
}  // namespace skarvel
