#include "core/program_state.h"
#include "live/live_link.h"

#include "live_test_support.h"

#include "capture_encoding.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using capturegen::KissDataFrame;
using test::DecodedValues;
using test::EscapedObcFrame;
using test::WaitFor;

TEST(LiveLinkBacklog, IsTakenInBoundedReadsAndWhollyEvenWhenThePeerClosesRightAfterIt)
{
    QTemporaryDir folder;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const LiveServer config{QStringLiteral("127.0.0.1"), server.serverPort(), false, folder.path()};
    ProgramState state;
    test::RecordingSink sink;
    sink.Watch(state);
    test::FixedClock clock(test::Utc(2022, 8, 30, 12, 0, 0, 500));
    LiveLink link(config, state, sink, clock);
    link.Start();
    ASSERT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(WaitFor([&] { return link.StateNumber() == StateConnected; }));

    // All of it waits in the socket before the link gets a turn, as when decoding falls behind.
    constexpr int Frames = 120;
    QByteArray backlog;
    for (int i = 0; i < Frames; ++i)
        backlog += KissDataFrame(EscapedObcFrame(i));
    peer->write(backlog);
    peer->flush();
    peer->disconnectFromHost();

    ASSERT_TRUE(WaitFor([&] { return state.tables.ObcCount == Frames; }));
    // One refresh per read: the window has its turn between the reads.
    EXPECT_GE(sink.selectedChannels.size(), static_cast<size_t>(backlog.size() / LiveReadBytes));
    EXPECT_EQ(state.tables.Record(TableKind::Obc, Frames).Values.All(), DecodedValues(EscapedObcFrame(Frames - 1)));
}

}  // namespace
}  // namespace skarvel
