#include "ui/live_link_controls.h"

#include "core/program_state.h"
#include "live/live_link.h"
#include "session/config.h"
#include "ui/filled_shape.h"

#include "live_test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace skarvel {
namespace {

using test::WaitFor;

class LiveLinkControlsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost)); }

    // The window's widgets, made here as the window makes its own.
    std::unique_ptr<LiveLinkControls> Bind(bool tcpAutoconnect, quint16 port)
    {
        label2.setText(QStringLiteral("[127.0.0.1:%1]").arg(port));
        return Bind(tcpAutoconnect, LiveServer{QStringLiteral("127.0.0.1"), port, false, folder.path()});
    }

    std::unique_ptr<LiveLinkControls> Bind(bool tcpAutoconnect, const LiveServer& target)
    {
        link = std::make_unique<LiveLink>(target, state, sink, clock);
        return std::make_unique<LiveLinkControls>(
            LiveLinkWidgets{&check5, &shape10, &label2, &timer1}, *link, [this] { ++logClears; }, tcpAutoconnect);
    }

    QColor Shape10Colour() const { return shape10.FillColour(); }

    QTcpServer server;
    QTemporaryDir folder;
    test::FixedClock clock{test::Utc(2022, 8, 30, 12, 0, 0, 500)};
    ProgramState state;
    test::RecordingSink sink;
    std::unique_ptr<LiveLink> link;
    QCheckBox check5{QStringLiteral("TCP client")};
    FilledShape shape10{Qt::white, nullptr};
    QLabel label2;
    QTimer timer1;
    int logClears = 0;
};

TEST_F(LiveLinkControlsTest, TickingConnectsAndTheTimerShowsTheStateClearingFreezesIt)
{
    auto controls = Bind(false, server.serverPort());
    // At start-up: link off, timer already polling, the configured address still shown.
    EXPECT_FALSE(link->IsStarted());
    EXPECT_TRUE(timer1.isActive());
    EXPECT_EQ(timer1.interval(), 1000);
    EXPECT_EQ(Shape10Colour(), QColor(192, 192, 192));
    EXPECT_TRUE(label2.text().startsWith(QStringLiteral("[127.0.0.1:")));

    check5.setChecked(true);
    EXPECT_TRUE(link->IsStarted());
    EXPECT_EQ(logClears, 1);
    EXPECT_TRUE(WaitFor([&] { return label2.text() == QStringLiteral("Connected"); }));
    EXPECT_EQ(Shape10Colour(), QColor(0, 255, 0));

    check5.setChecked(false);
    EXPECT_FALSE(link->IsStarted());
    EXPECT_FALSE(timer1.isActive());
    EXPECT_EQ(label2.text(), QStringLiteral("Closed"));
    EXPECT_EQ(Shape10Colour(), QColor(192, 192, 192));
    EXPECT_EQ(logClears, 1);
}

TEST_F(LiveLinkControlsTest, RefusedConnectionShowsErrorInRed)
{
    const quint16 port = server.serverPort();
    server.close();
    auto controls = Bind(false, port);
    check5.setChecked(true);
    EXPECT_TRUE(WaitFor([&] { return label2.text() == QStringLiteral("Error"); }));
    EXPECT_EQ(Shape10Colour(), QColor(255, 0, 0));
}

TEST_F(LiveLinkControlsTest, HostOrPortFromAGarbledConfIniShowsError)
{
    const QByteArray port = QByteArray::number(server.serverPort());
    const struct {
        const char* name;
        QByteArray conf;
    } cases[] = {
        {"binary host", QByteArray("TCP_SERVER = 127.0.0.1\x01\xFF\xC0\r\nTCP_PORT = ") + port},
        {"NUL in the host", QByteArray("TCP_SERVER = 127.0.0.1\x00x\r\nTCP_PORT = ", 37) + port},
        {"host of a megabyte", "TCP_SERVER = " + QByteArray(1 << 20, 'a') + "\r\nTCP_PORT = " + port},
        {"port beyond any integer", "TCP_SERVER = 127.0.0.1\r\nTCP_PORT = 1e30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile conf(folder.filePath(QStringLiteral("conf.ini")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(c.conf);
        conf.close();
        const std::optional<Config> config = ReadConfigFile(folder.path());
        ASSERT_TRUE(config.has_value());
        auto controls = Bind(false, LiveServer{config->RemoteHost, config->RemotePort, false, folder.path()});
        check5.setChecked(true);
        EXPECT_TRUE(WaitFor([&] { return label2.text() == QStringLiteral("Error"); }));
        EXPECT_EQ(Shape10Colour(), QColor(255, 0, 0));
        EXPECT_FALSE(server.hasPendingConnections());
        check5.setChecked(false);
    }
}

TEST_F(LiveLinkControlsTest, AutoconnectTicksTheBoxAtStartUp)
{
    auto controls = Bind(true, server.serverPort());
    EXPECT_TRUE(check5.isChecked());
    EXPECT_EQ(logClears, 1);
    EXPECT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
}

}  // namespace
}  // namespace skarvel
