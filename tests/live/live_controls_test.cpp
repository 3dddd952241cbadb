/*
 * Checks LiveLinkControls, which ties a check box, a filled shape, a label and a timer to a
 * LiveLink connecting to a QTcpServer on localhost. The fixture's Bind overloads narrow from a
 * port to a LiveServer to a Config; the last builds a new LiveLink over the fixture's state, sink
 * and clock, then the controls over it, with a callback that counts log clears. Ticking the box
 * starts the link and clears the log, the timer shows the link's state in the label text and the
 * shape's colour, and unticking stops both. Refused connections and unusable conf.ini settings
 * show red, with the reason as tool tip and once in the log.
 */
#include "ui/live_link_controls.h"

#include "core/program_state.h"
#include "live/live_link.h"
#include "session/config.h"
#include "ui/filled_shape.h"

#include "live_test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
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
    // The server listens on a free port, which each test reads back with serverPort.
    void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost)); }

    // The window's widgets, made here as the window makes its own.
    std::unique_ptr<LiveLinkControls> Bind(bool tcpAutoconnect, quint16 port)
    {
        // The label starts with the configured address, which the first test expects still shown
        // before the box is ticked.
        label2.setText(QStringLiteral("[127.0.0.1:%1]").arg(port));
        return Bind(tcpAutoconnect, LiveServer{QStringLiteral("127.0.0.1"), port, false, folder.path()});
    }

    std::unique_ptr<LiveLinkControls> Bind(bool tcpAutoconnect, const LiveServer& target,
                                           const LiveLinkSettings& settings = {})
    {
        Config config;
        config.TcpAutoConnect = tcpAutoconnect;
        return Bind(config, target, settings);
    }

    // With the settings of a conf.ini.
    std::unique_ptr<LiveLinkControls> Bind(const Config& config, const LiveServer& target,
                                           const LiveLinkSettings& settings = {})
    {
        // Each Bind makes a new link in place of the old; the garbled-settings loop binds once per
        // case, each controls object ending with its iteration.
        link = std::make_unique<LiveLink>(target, state, sink, clock, settings);
        return std::make_unique<LiveLinkControls>(
            LiveLinkWidgets{&check5, &shape10, &label2, &timer1}, *link, sink, [this] { ++logClears; }, config);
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
    // Counts calls of the clear callback handed to the controls.
    int logClears = 0;
};

TEST_F(LiveLinkControlsTest, TickingConnectsAndTheTimerShowsTheStateClearingFreezesIt)
{
    auto controls = Bind(false, server.serverPort());
    // At start-up: link off, timer already polling, the configured address still shown.
    EXPECT_FALSE(link->IsStarted());
    EXPECT_TRUE(timer1.isActive());
    // The timer polls once a second, and grey shows the link off.
    EXPECT_EQ(timer1.interval(), 1000);
    EXPECT_EQ(Shape10Colour(), QColor(192, 192, 192));
    EXPECT_TRUE(label2.text().startsWith(QStringLiteral("[127.0.0.1:")));

    check5.setChecked(true);
    EXPECT_TRUE(link->IsStarted());
    // Ticking clears the log once; unticking below leaves the count at 1.
    EXPECT_EQ(logClears, 1);
    EXPECT_TRUE(WaitFor([&] { return label2.text() == QStringLiteral("Connected"); }));
    EXPECT_EQ(Shape10Colour(), QColor(0, 255, 0));

    check5.setChecked(false);
    EXPECT_FALSE(link->IsStarted());
    // Unticking stops the polling as well as the link, and the label and shape show the closed
    // state at once.
    EXPECT_FALSE(timer1.isActive());
    EXPECT_EQ(label2.text(), QStringLiteral("Closed"));
    EXPECT_EQ(Shape10Colour(), QColor(192, 192, 192));
    EXPECT_EQ(logClears, 1);
}

// The reason stands in the tool tips and in the log once, however often the link retries,
// and goes once the server takes the connection.
TEST_F(LiveLinkControlsTest, RefusedConnectionShowsErrorInRedWithItsReason)
{
    const quint16 port = server.serverPort();
    // The port is kept but nothing listens on it, so each try is refused until the server listens
    // there again.
    server.close();
    LiveLinkSettings quickRetries;
    quickRetries.retryInterval = std::chrono::milliseconds(20);
    auto controls = Bind(false, LiveServer{QStringLiteral("127.0.0.1"), port, true, folder.path()}, quickRetries);
    // Waiting for three losses at 20 ms retries shows that repeats add nothing to the log.
    QSignalSpy losses(link.get(), &LiveLink::Lost);
    check5.setChecked(true);
    EXPECT_TRUE(WaitFor([&] { return losses.count() >= 3 && label2.text() == QStringLiteral("Error"); }));
    EXPECT_EQ(Shape10Colour(), QColor(255, 0, 0));
    EXPECT_EQ(shape10.toolTip(), QStringLiteral("Connection refused"));
    EXPECT_EQ(label2.toolTip(), shape10.toolTip());
    EXPECT_EQ(sink.log, QStringList{QStringLiteral("TCP client: Connection refused")});

    // A retry then reaches the reopened server; the tool tip clears while the log keeps its one
    // line.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    EXPECT_TRUE(WaitFor([&] { return label2.text() == QStringLiteral("Connected"); }));
    EXPECT_EQ(shape10.toolTip(), QString());
    EXPECT_EQ(sink.log.size(), 1);
}

// Settings that cannot be used are named with the reason as the box is ticked; a host the
// system cannot look up gets the socket's own reason.
TEST_F(LiveLinkControlsTest, HostOrPortFromAGarbledConfIniShowsErrorAndWhy)
{
    const QByteArray port = QByteArray::number(server.serverPort());
    // The NUL case gives its length, 37, because a plain literal would end the array at the zero
    // byte; the megabyte host has no reason of its own, only the socket's.
    const struct {
        const char* name;
        QByteArray conf;
        QString reason;  // empty: the socket's
    } cases[] = {
        {"binary host", QByteArray("TCP_SERVER = 127.0.0.1\x01\xFF\xC0\r\nTCP_PORT = ") + port,
         QStringLiteral("TCP_SERVER in conf.ini holds a control character")},
        {"NUL in the host", QByteArray("TCP_SERVER = 127.0.0.1\x00x\r\nTCP_PORT = ", 37) + port,
         QStringLiteral("TCP_SERVER in conf.ini holds a control character")},
        {"host of a megabyte", "TCP_SERVER = " + QByteArray(1 << 20, 'a') + "\r\nTCP_PORT = " + port, {}},
        {"port beyond any integer", "TCP_SERVER = 127.0.0.1\r\nTCP_PORT = 1e30",
         QStringLiteral("TCP_PORT = 1e30 in conf.ini is not a port from 1 to 65535")},
        {"letter O for a zero", "TCP_SERVER = 127.0.0.1\r\nTCP_PORT = 80O1",
         QStringLiteral("TCP_PORT = 80O1 in conf.ini is not a port from 1 to 65535")},
        {"no port", "TCP_SERVER = 127.0.0.1\r\n", QStringLiteral("conf.ini sets no TCP_PORT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile conf(folder.filePath(QStringLiteral("conf.ini")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(c.conf);
        conf.close();
        // Even garbled settings give a config; their reasons show only once the box is ticked.
        const std::optional<Config> config = ReadConfigFile(folder.path());
        ASSERT_TRUE(config.has_value());
        auto controls = Bind(*config, LiveServer{config->RemoteHost, config->RemotePort, false, folder.path()});
        sink.log.clear();
        check5.setChecked(true);
        EXPECT_TRUE(WaitFor([&] { return label2.text() == QStringLiteral("Error"); }));
        EXPECT_EQ(Shape10Colour(), QColor(255, 0, 0));
        // No case reaches the server.
        EXPECT_FALSE(server.hasPendingConnections());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(shape10.toolTip(), c.reason);
        }
        EXPECT_FALSE(shape10.toolTip().isEmpty());
        EXPECT_EQ(sink.log, QStringList{QStringLiteral("TCP client: ") + shape10.toolTip()});
        check5.setChecked(false);
        // Unticking clears the tool tip.
        EXPECT_EQ(shape10.toolTip(), QString());
    }
}

TEST_F(LiveLinkControlsTest, AutoconnectTicksTheBoxAtStartUp)
{
    // Autoconnect ticks the box while the controls are made, which starts the link and clears the
    // log once.
    auto controls = Bind(true, server.serverPort());
    EXPECT_TRUE(check5.isChecked());
    EXPECT_EQ(logClears, 1);
    EXPECT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
}

}  // namespace
}  // namespace skarvel
