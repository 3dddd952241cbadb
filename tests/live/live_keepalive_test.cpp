#include "core/program_state.h"
#include "live/live_link.h"
#include "live/live_socket_state.h"

#include "live_test_support.h"

#include "capture_encoding.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using capturegen::KissDataFrame;
using test::EscapedObcFrame;
using test::WaitFor;

// Probes after a second of silence, a second apart, two unanswered ones and the peer is dead:
// three seconds instead of the three minutes a station waits.
const LiveLinkSettings QuickKeepAlive{
    .retryInterval = 60s, .keepAliveIdle = 1s, .keepAliveInterval = 1s, .keepAliveProbes = 2};

bool SetLoopback(const char* upOrDown)
{
    return QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", upOrDown}) == 0;
}

// The link connected to a server of the test, in a network of the test's own.
class LiveKeepAliveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIntValue("SKARVEL_PRIVATE_NETWORK") != 1)
            GTEST_SKIP() << "needs a network namespace of its own (run through in_private_network.sh)";
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        const LiveServer local{QStringLiteral("127.0.0.1"), server.serverPort(), false, folder.path()};
        link = std::make_unique<LiveLink>(local, state, sink, clock, QuickKeepAlive);
        link->Start();
        ASSERT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
        peer = server.nextPendingConnection();
        ASSERT_TRUE(WaitFor([&] { return link->StateNumber() == StateConnected; }));
    }
    void TearDown() override { SetLoopback("up"); }

    QTemporaryDir folder;
    QTcpServer server;
    ProgramState state;
    test::RecordingSink sink;
    test::FixedClock clock{test::Utc(2022, 8, 30, 12, 0, 0, 500)};
    std::unique_ptr<LiveLink> link;
    QTcpSocket* peer = nullptr;
};

TEST_F(LiveKeepAliveTest, APeerThatFallsSilentWithoutAWordIsDeclaredDead)
{
    // As a pulled cable: nothing more gets through, and nobody says goodbye.
    ASSERT_TRUE(SetLoopback("down"));
    EXPECT_TRUE(WaitFor([&] { return link->StateNumber() == StateError; }, 15000));
}

TEST_F(LiveKeepAliveTest, AQuietButLivingServerIsNeverDropped)
{
    // Several keep-alive periods without a frame: the server's system answers the probes.
    QTest::qWait(5000);
    EXPECT_EQ(link->StateNumber(), StateConnected);
    peer->write(KissDataFrame(EscapedObcFrame(1)));
    EXPECT_TRUE(WaitFor([&] { return state.tables.ObcCount == 1; }));
}

}  // namespace
}  // namespace skarvel
