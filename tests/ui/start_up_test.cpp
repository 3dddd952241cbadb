/*
 * Qt Test suite that starts the decoder window from a conf.ini written into a temporary folder and
 * checks what the user sees. It covers the critical box when conf.ini is missing, conf settings
 * reaching the labels, the model and the log pane, the designed controls and menus with nothing
 * overlapping, the modeless about box, and Exit closing both windows. Message boxes go through a
 * MessageBoxRunner callback, so each test decides what a box means. One test runs the built
 * program as its own process, sends SIGTERM, and reads the settings file it leaves.
 */
#include "core/clock.h"
#include "ui/about_box.h"
#include "ui/decoder_window.h"
#include "window_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <qcustomplot.h>

namespace skarvel {

using test::Control;

// Start-up with conf.ini, the window's controls and menus, the about box.
class StartUpTest : public QObject {
    Q_OBJECT

private:
    // A failed open records the failure and returns from this helper only, so the calling test
    // still goes on. The QFile closes when it leaves scope, so the text is on disk before
    // StartDecoderWindow reads it.
    static void WriteConf(const QTemporaryDir& folder, const QByteArray& text)
    {
        QFile file(folder.filePath(u"conf.ini"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Runner for start-ups that must be silent: any box shown fails the test and reports the box's
    // text.
    static MessageBoxRunner Unexpected()
    {
        return [](QMessageBox& box) { QFAIL(qPrintable(u"unexpected message: "_qs + box.text())); };
    }

    // Real clock handed to the windows started here; no test in this suite sets the time.
    const SystemClock clock;
    // The user's data folder, where the window keeps its archive by default: never the real one.
    QTemporaryDir dataHome_;

private slots:
    // Runs before every other slot, so the window's default archive path resolves into dataHome_
    // for every window started later.
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path())); }

    // Without conf.ini, exactly one critical box with Ok and Cancel names the full path in native
    // separators, and StartDecoderWindow returns an empty result.
    void MissingConfTellsTheUserAndGivesNoWindow()
    {
        QTemporaryDir folder;
        int shown = 0;
        const auto program = StartDecoderWindow(folder.path(), SystemClock(), [&](QMessageBox& box) {
            ++shown;
            QCOMPARE(box.text(),
                     u"conf.ini not found: "_qs + QDir::toNativeSeparators(folder.filePath(u"conf.ini"_qs)));
            QCOMPARE(box.windowTitle(), u"File Error"_qs);
            QCOMPARE(box.icon(), QMessageBox::Critical);
            QCOMPARE(box.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        });
        // shown stays 0 if the runner is never called, so this also fails a start-up that gives up
        // without telling the user.
        QCOMPARE(shown, 1);
        QVERIFY(!program);
    }

    // Keys are read whatever their case, with CRLF line ends. Label2 shows host:port, Screenshot =
    // no hides Command1, and ImagePath is the conf folder with a trailing slash.
    void ConfSettingsReachTheWindow()
    {
        QTemporaryDir folder;
        WriteConf(folder, "tcp_port = 8001\r\nTCP_SERVER = Ground.Local\r\nScreenshot = no\r\n");
        const auto program = StartDecoderWindow(folder.path(), clock, Unexpected());
        QVERIFY(program);
        const MainWindow& window = program->Window();
        QCOMPARE(Control<QLabel>(window, u"Label2"_qs)->text(), u"[Ground.Local:8001]"_qs);
        QVERIFY(Control<QPushButton>(window, u"Command1"_qs)->isHidden());
        QCOMPARE(program->Model().Settings().RemoteHost, u"Ground.Local"_qs);
        QCOMPARE(program->Model().Settings().ImagePath, folder.path() + u'/');
        QCOMPARE(Control<QRadioButton>(window, u"Option1_3"_qs)->text(), u"MCU Voltage"_qs);
    }

    // An http URL turns forwarding on, and the log pane names the target, callsign, NORAD number
    // and counters. An ftp URL turns it off and gives the reason.
    void ForwardingIsToldInTheLogPane()
    {
        const struct {
            QByteArray url;
            QString line;
        } cases[] = {
            {"http://127.0.0.1:9/api/telemetry/",
             u"Forwarding: live frames of the satellite go to http://127.0.0.1:9/api/telemetry/ as DL0ABC (NORAD "
             "99999); 0 sent, 0 waiting"_qs},
            {"ftp://127.0.0.1/",
             u"Forwarding: off, since the forwarding URL must be an http or https URL with a host"_qs},
        };
        for (const auto& c : cases) {
            QTemporaryDir folder;
            WriteConf(folder,
                      "FORWARD_URL = " + c.url
                          + "\nFORWARD_NORAD = 99999\nFORWARD_CALLSIGN = DL0ABC\nFORWARD_LATITUDE = 52.52\n"
                            "FORWARD_LONGITUDE = 13.4\n");
            const auto program = StartDecoderWindow(folder.path(), clock, Unexpected());
            QVERIFY(program);
            // Polls while processing events, because the forwarding line can reach the log pane
            // after start-up has returned.
            QTRY_VERIFY(test::LogPaneText(program->Window()).contains(c.line));
            // A Forwarder exists only in the http case; startsWith("http") would also be true for
            // an https URL.
            QCOMPARE(program->Model().Forwarder() != nullptr, c.url.startsWith("http"));
        }
    }

    // An empty conf.ini keeps the designed state: Label2 blank and Command1 visible, the opposite
    // of what ConfSettingsReachTheWindow sets.
    void EmptyConfLeavesTheWindowAsDesigned()
    {
        QTemporaryDir folder;
        WriteConf(folder, "");
        const auto program = StartDecoderWindow(folder.path(), clock, Unexpected());
        QVERIFY(program);
        QCOMPARE(Control<QLabel>(program->Window(), u"Label2"_qs)->text(), QString());
        QVERIFY(!Control<QPushButton>(program->Window(), u"Command1"_qs)->isHidden());
    }

    // Builds the window from a default Config, without conf.ini, and shows it so that the geometry
    // checks below see real layouts.
    void WindowHasItsControlsAndMenus()
    {
        DecoderWindow program(Config{}, clock);
        MainWindow& window = program.Window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), u"Skarvel Telemetry Decoder"_qs);

        const struct {
            const char* name;
            const char* caption;
        } actions[] = {
            {"MnuOpenKISSFile", "Open KISS File"},
            {"MnuOpenServerLog", "Open SatNOGS CSV"},
            {"MnuImportArchive", "Import into Archive..."},
            {"MnuDecodeSingleStr", "decode base64 string"},
            {"MnuExit", "Exit"},
            {"WriteCSVFile", "Write CSV File"},
            {"WriteTLMFile", "Write TLM File"},
            {"MnuWriteMagFile", "Write Mag File"},
            {"MnuInfo", "Info"},
        };
        // Each action is found by its object name, and its caption is compared as Latin-1 text.
        for (const auto& action : actions)
            QCOMPARE(Control<QAction>(window, QString::fromLatin1(action.name))->text(),
                     QString::fromLatin1(action.caption));
        QStringList menus;
        for (QAction* menu : window.menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, (QStringList{u"File"_qs, u"TLM File"_qs, u"Info"_qs}));

        auto* tabs = Control<QTabWidget>(window, u"SSTab1"_qs);
        QStringList tabTexts;
        for (int i = 0; i < tabs->count(); ++i)
            tabTexts << tabs->tabText(i);
        QCOMPARE(tabTexts, (QStringList{u"Beacon"_qs, u"OBC Telemetry"_qs, u"Info"_qs, u"Limits"_qs}));
        // Text5 sits directly on the third page, index 2, the one titled "Info".
        QCOMPARE(Control<QWidget>(window, u"Text5"_qs)->parentWidget(), tabs->widget(2));

        auto* scroll = Control<QScrollBar>(window, u"HScroll1"_qs);
        QCOMPARE(scroll->orientation(), Qt::Horizontal);
        // The scroll bar starts at its minimum: range 1 to 32767 with value 1.
        QCOMPARE((QList<int>{scroll->minimum(), scroll->value(), scroll->maximum()}), (QList<int>{1, 1, 32767}));
        QCOMPARE(Control<QLineEdit>(window, u"Text2"_qs)->text(), QString());

        auto* timer = Control<QTimer>(window, u"Timer1"_qs);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(Control<QCheckBox>(window, u"Check1"_qs)->isChecked());
        QCOMPARE(Control<QCheckBox>(window, u"Check5"_qs)->text(), u"TCP client"_qs);
        QVERIFY(!Control<QCheckBox>(window, u"Check5"_qs)->isChecked());
        QCOMPARE(Control<QCustomPlot>(window, u"MSChart1"_qs)->toolTip(), u"graphical value"_qs);
        // The chart shares its place in the frame with the archive's trend.
        QVERIFY(Control<QWidget>(window, u"Frame1"_qs)->isAncestorOf(Control<QCustomPlot>(window, u"MSChart1"_qs)));
        QVERIFY(window.LiveLinkControls().stateLamp);

        // Nothing the user can see overlaps or sticks out: the window's controls, the pages and
        // their grids.
        QList<const QWidget*> containers{window.centralWidget()};
        // A page holding a QScrollArea keeps its controls in the scroll area's inner widget, so
        // that widget is checked as a container too. findChild takes only the first scroll area of
        // a page.
        for (int page = 0; page < tabs->count(); ++page) {
            containers << tabs->widget(page);
            if (auto* scroller = tabs->widget(page)->findChild<QScrollArea*>())
                containers << scroller->widget();
        }
        for (const QWidget* container : containers) {
            // A page is laid out when it is first shown.
            for (int page = 0; page < tabs->count(); ++page) {
                // Makes the page holding this container current, so Qt lays it out; a page never
                // shown keeps unsettled geometry.
                if (tabs->widget(page)->isAncestorOf(container) || tabs->widget(page) == container)
                    tabs->setCurrentIndex(page);
            }
            // Direct children only: each child's geometry is relative to its own parent, and
            // deeper controls are checked within their own container.
            const QList<QWidget*> controls = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (const QWidget* a : controls) {
                if (a->isHidden())
                    continue;
                // Each visible child must lie wholly inside its container; the failure message
                // names the control.
                QVERIFY2(container->rect().contains(a->geometry()), qPrintable(a->objectName()));
                // Every ordered pair of visible siblings is tested, so a clash is reported with
                // both names.
                for (const QWidget* b : controls) {
                    if (a != b && !b->isHidden())
                        QVERIFY2(!a->geometry().intersects(b->geometry()),
                                 qPrintable(a->objectName() + u" / "_qs + b->objectName()));
                }
            }
        }
    }

    // Info opens a visible, non-modal box with the program's name, its version and an
    // all-upper-case disclaimer, centred over the window. A second Info reuses the same box.
    void InfoOpensTheAboutBoxModelessAndCentred()
    {
        test::ShownWindow shown;
        Control<QAction>(shown.window, u"MnuInfo"_qs)->trigger();
        auto* box = Control<AboutBox>(shown.window, u"Info"_qs);
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(box->windowTitle(), u"Info"_qs);
        QCOMPARE(Control<QLabel>(*box, u"Label1"_qs)->text(), u"Skarvel Telemetry Decoder"_qs);
        QCOMPARE(Control<QLabel>(*box, u"Label2"_qs)->text(), u"Version 1.2.1    (30 Aug 2022)"_qs);
        QVERIFY(Control<QLabel>(*box, u"Label8"_qs)->text().contains(u"QX7KVN"_qs));
        const QString disclaimer = Control<QLabel>(*box, u"Label11"_qs)->text();
        QCOMPARE(disclaimer, disclaimer.toUpper());
        QVERIFY(disclaimer.contains(u"MERCHANTABILITY"_qs));
        // Allows a few pixels of rounding in the centring, for example 2 off in x and 2 off in y,
        // a Manhattan length of 4.
        QVERIFY((box->frameGeometry().center() - shown.window.frameGeometry().center()).manhattanLength() <= 4);

        // A second choice brings the same box forward.
        Control<QAction>(shown.window, u"MnuInfo"_qs)->trigger();
        // Exactly one AboutBox child after the second trigger, so no new box was made.
        QCOMPARE(shown.window.findChildren<AboutBox*>().size(), 1);
    }

    // skarvel-decoder as it runs: SIGTERM closes its window as the user would, which saves the
    // window's settings, and it ends with status 0. Its live link, ticked at start-up, tells
    // when the program has come far enough to take the signal.
    void SigtermClosesTheWindowAndSavesItsSettings()
    {
        // Copies the built program into the temporary folder, where conf.ini is written beside it.
        // With TCP_AUTOCONNECT the program connects to the local server at start-up.
        QTemporaryDir folder;
        QTcpServer station;
        // The decoder connects to this server; its accepted connection shows the program has
        // started far enough to handle SIGTERM.
        QVERIFY(station.listen(QHostAddress::LocalHost));
        const QString program = folder.filePath(u"skarvel-decoder"_qs);
        QVERIFY(QFile::copy(QStringLiteral(SKARVEL_DECODER), program));
        WriteConf(folder,
                  "TCP_SERVER = 127.0.0.1\nTCP_PORT = " + QByteArray::number(station.serverPort())
                      + "\nTCP_AUTOCONNECT = YES\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform runs the GUI without a display. HOME and XDG_CONFIG_HOME point
        // into the folder, so QSettings writes under config/ and never into the user's own
        // settings.
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        environment.insert(u"HOME"_qs, folder.path());
        environment.insert(u"XDG_CONFIG_HOME"_qs, folder.filePath(u"config"_qs));
        QProcess decoder;
        decoder.setProcessEnvironment(environment);
        decoder.setProcessChannelMode(QProcess::ForwardedChannels);
        decoder.start(program, {});
        QVERIFY(decoder.waitForStarted());
        // Waits up to a minute for the autoconnect; signalling earlier could reach the program
        // before it is ready to take the signal.
        QVERIFY(station.waitForNewConnection(60000));

        // On Unix, QProcess::terminate sends SIGTERM.
        decoder.terminate();
        QVERIFY(decoder.waitForFinished(60000));
        QCOMPARE(decoder.exitStatus(), QProcess::NormalExit);
        QCOMPARE(decoder.exitCode(), 0);
        // Reads the INI the window saved when it closed: the geometry is there, along with the
        // chart settings, bars on and time axis off.
        QSettings kept(folder.filePath(u"config/Skarvel/Skarvel Telemetry Decoder.ini"_qs), QSettings::IniFormat);
        QVERIFY(kept.contains(u"window/geometry"_qs));
        QCOMPARE(kept.value(u"chart/bars"_qs).toBool(), true);
        QCOMPARE(kept.value(u"chart/timeAxis"_qs).toBool(), false);
    }

    // Exit hides the window and also the about box opened just before it.
    void ExitClosesTheWindowAndTheAboutBox()
    {
        test::ShownWindow shown;
        Control<QAction>(shown.window, u"MnuInfo"_qs)->trigger();
        Control<QAction>(shown.window, u"MnuExit"_qs)->trigger();
        QVERIFY(!shown.window.isVisible());
        QVERIFY(!Control<AboutBox>(shown.window, u"Info"_qs)->isVisible());
    }
};

}  // namespace skarvel

// Creates the application and runs the private slots in the order they are declared, initTestCase
// first.
QTEST_MAIN(skarvel::StartUpTest)
#include "start_up_test.moc"
