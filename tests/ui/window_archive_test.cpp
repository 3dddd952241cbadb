// The window's mission archive: live frames kept in it (conf.ini's ARCHIVE, the default in the
// user's data folder, none), an archive that cannot be written yet, and "Import into Archive...".
#include "archive/sql_probe.h"
#include "commands_test_support.h"

#include "support/fixed_clock.h"
#include "support/test_frames.h"
#include "ui/channel_chart.h"
#include "ui/chart_frame.h"
#include "ui/decoder_window.h"
#include "ui/trend_chart.h"
#include "ui/window_commands.h"

#include "capture_encoding.h"

#include <QAction>
#include <QCheckBox>
#include <QProgressBar>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <string>

namespace skarvel {

using test::CommandsWindow;
using test::Control;
using test::QueryNumber;

namespace {

// Beacon and OBC frames taking turns, as the KISS server sends them; each index makes other bytes.
QByteArray LiveFrames(int count, int first = 0)
{
    QByteArray bytes;
    for (int i = first; i < first + count; ++i)
        bytes += capturegen::KissDataFrame(i % 2 == 0 ? test::PassBeaconFrame(i) : test::PassObcFrame(i));
    return bytes;
}

QString Sample(const char* name)
{
    return QStringLiteral(SKARVEL_SAMPLES_DIR "/") + QString::fromLatin1(name);
}

// A count of the archive, compared with the test's numbers.
int Count(const QString& archive, const std::string& sql)
{
    return static_cast<int>(QueryNumber(archive, sql));
}

// The window program with a KISS server of its own and conf.ini in a folder of the test.
struct LiveStation {
    QTemporaryDir folder;
    QTcpServer kissServer;
    QTcpSocket* peer = nullptr;
    test::FixedClock clock{test::Utc(2026, 12, 1, 18, 30, 0, 0)};
    std::unique_ptr<DecoderWindow> program;
    // Every text the status line took, in turn: live frames set it too.
    QStringList statuses;

    explicit LiveStation(const QByteArray& confLines)
    {
        if (!kissServer.listen(QHostAddress::LocalHost))
            qFatal("no KISS server");
        QFile conf(folder.filePath(u"conf.ini"_qs));
        if (!conf.open(QIODevice::WriteOnly))
            qFatal("cannot write conf.ini");
        conf.write("TCP_SERVER = 127.0.0.1\nTCP_PORT = " + QByteArray::number(kissServer.serverPort())
                   + "\nCAPTURE_PATH = captures\n" + confLines);
        conf.close();
        QDir(folder.path()).mkdir(u"captures"_qs);
        program =
            StartDecoderWindow(folder.path(), clock, [](QMessageBox& box) { qFatal("%s", qPrintable(box.text())); });
        QObject::connect(Control<QLineEdit>(program->Window(), u"Text4"_qs), &QLineEdit::textChanged,
                         [this](const QString& text) { statuses << text; });
        program->Link().Start();
    }

    bool Connected()
    {
        if (!peer && kissServer.hasPendingConnections())
            peer = kissServer.nextPendingConnection();
        return peer != nullptr;
    }
    int Records() const
    {
        const RecordTables& tables = program->Window().State().tables;
        return tables.BeaconCount + tables.ObcCount;
    }
    QString Log()
    {
        QCoreApplication::processEvents();
        return test::LogPaneText(program->Window());
    }
};

}  // namespace

class WindowArchiveTest : public QObject {
    Q_OBJECT

private:
    // The user's data folder of every test: never the real one.
    QTemporaryDir dataHome_;

    QString DefaultArchive() const { return dataHome_.filePath(u"Skarvel/archive.sqlite"_qs); }

private slots:
    void initTestCase()
    {
        QVERIFY(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path()));
    }

    void LiveFramesGoIntoTheArchive_data()
    {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QString>("archive");  // relative: in the program's folder; empty: none
        QTest::addColumn<QString>("station");
        QTest::newRow("named, with the callsign") << QByteArray("ARCHIVE = mission.sqlite\nFORWARD_CALLSIGN = QX1ABC\n")
                                                  << u"mission.sqlite"_qs << u"QX1ABC"_qs;
        QTest::newRow("default, its folder made") << QByteArray() << DefaultArchive() << QString();
        QTest::newRow("none") << QByteArray("archive = None\nFORWARD_CALLSIGN = QX1ABC\n") << QString() << QString();
    }

    // Frames from the KISS server go into the tables and, with source "live" and the station's
    // callsign, into the archive; with none, no archive file is made and there is nothing to
    // import into.
    void LiveFramesGoIntoTheArchive()
    {
        QFETCH(QByteArray, conf);
        QFETCH(QString, archive);
        QFETCH(QString, station);
        QVERIFY(QDir(dataHome_.filePath(u"Skarvel"_qs)).removeRecursively());
        LiveStation live(conf);
        const QString path = archive.isEmpty() ? QString() : QDir(live.folder.path()).filePath(archive);
        QAction* import = Control<QAction>(live.program->Window(), u"MnuImportArchive"_qs);
        QCOMPARE(import->isEnabled(), !path.isEmpty());
        QCOMPARE(import->toolTip().contains(u"ARCHIVE = none"_qs), path.isEmpty());

        QTRY_VERIFY(live.Connected());
        live.peer->write(LiveFrames(12));
        QTRY_COMPARE(live.Records(), 12);
        if (!path.isEmpty()) {
            const std::string live12 =
                "SELECT count(*) FROM receptions WHERE source = 'live' AND station = '" + station.toStdString() + "'";
            QTRY_COMPARE_WITH_TIMEOUT(Count(path, live12), 12, 30000);
            QCOMPARE(Count(path, "SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"), 12);
        }
        live.program->Window().close();
        if (path.isEmpty()) {
            QVERIFY(!QFile::exists(DefaultArchive()));
            QCOMPARE(QDir(live.folder.path()).entryList({u"*.sqlite"_qs}), QStringList());
        }
        QVERIFY(!live.Log().contains(u"Archive:"_qs));
    }

    // With an archive range open on the time axis and "follow" ticked, the trend moves on to
    // each live frame once the archive holds it.
    void LiveFramesExtendTheTrend()
    {
        LiveStation live("ARCHIVE = mission.sqlite\n");
        const QString path = live.folder.filePath(u"mission.sqlite"_qs);
        QTRY_VERIFY(live.Connected());
        live.peer->write(LiveFrames(6));
        QTRY_COMPARE_WITH_TIMEOUT(Count(path, "SELECT count(*) FROM beacon"), 3, 30000);

        const UtcMilliseconds first = test::Utc(2026, 12, 1, 18, 30, 0, 0).toMSecsSinceEpoch();
        MainWindow& window = live.program->Window();
        live.program->Commands().Seams().chooseArchiveRange = [&](QWidget*, const QString&) {
            return std::optional<ArchiveRangeChoice>({path, {first - 3'600'000, first + 1000}});
        };
        Control<QAction>(window, u"MnuOpenArchiveRange"_qs)->trigger();
        ChartFrame& frame = window.ChartArea();
        frame.ChooseTimeAxis(true);
        Control<QCheckBox>(window, u"FollowNewest"_qs)->setChecked(true);
        window.Chart().ChartOneChannel(0);
        QVERIFY(frame.ShowsTrend());
        TrendChart& trend = frame.Trend();
        QCOMPARE(trend.ColumnsOf(0, 0)->keys.back(), static_cast<double>(first) / 1000);

        const UtcMilliseconds later = first + 600'000;
        live.clock.Set(QDateTime::fromMSecsSinceEpoch(later, Qt::UTC));
        live.peer->write(LiveFrames(2, 6));
        QTRY_COMPARE_WITH_TIMEOUT(trend.ColumnsOf(0, 0)->keys.back(), static_cast<double>(later) / 1000, 30000);
        QVERIFY(*trend.Visible().to > later);
    }

    // A change of a channel's limit state during live reception goes to the log and the status line.
    void LiveLimitChangesAreToldInTheLogAndTheStatusLine()
    {
        QTemporaryDir limitsFolder;
        const QString limits = test::WriteFile(limitsFolder, u"limits.ini"_qs, "[MCU Voltage]\nred_high = 3315\n");
        LiveStation live("ARCHIVE = none\nLIMITS = " + limits.toUtf8() + "\n");
        QTRY_VERIFY(live.Connected());
        // The beacons' MCU voltage: 3300, 3310, then 3320.
        live.peer->write(LiveFrames(8));
        QTRY_COMPARE(live.Records(), 8);
        const QString change = u"limit: MCU Voltage is red_high at 3320 (was none)"_qs;
        QTRY_COMPARE(live.Log().count(change), 1);
        QCOMPARE(live.statuses.filter(change).size(), 1);
        // The limits page counts the records as they come.
        auto* counts = Control<QTableWidget>(live.program->Window(), u"LimitsOverRecords"_qs);
        const auto counted = [counts] {
            int records = 0;
            for (int row = 0; row < counts->rowCount(); ++row)
                records += counts->item(row, 2)->text().toInt();
            return records;
        };
        QCOMPARE(counts->item(1, 1)->text(), u"red_high"_qs);
        QCOMPARE(counted(), 4);
        live.peer->write(LiveFrames(4, 8));
        QTRY_COMPARE(live.Records(), 12);
        QTRY_COMPARE(counted(), 6);
    }

    // An archive whose folder is not made yet is told once, in the log and the status line, while
    // the live frames go on into the tables; once the folder is there, they go into the archive.
    void ArchiveInAFolderNotYetMadeIsTriedAgain()
    {
        LiveStation live("ARCHIVE = later/mission.sqlite\n");
        const QString path = live.folder.filePath(u"later/mission.sqlite"_qs);
        QTRY_VERIFY(live.Connected());
        live.peer->write(LiveFrames(6));
        QTRY_COMPARE(live.Records(), 6);
        QTRY_COMPARE(live.Log().count(u"the archive is tried again"_qs), 1);
        live.peer->write(LiveFrames(4, 6));
        QTRY_COMPARE(live.Records(), 10);

        QVERIFY(QDir(live.folder.path()).mkdir(u"later"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(Count(path, "SELECT count(*) FROM receptions WHERE source = 'live'"), 10, 60000);
        QTRY_COMPARE(live.Log().count(u"Archive: archive written again"_qs), 1);
        const QString log = live.Log();
        QCOMPARE(log.count(u"the archive is tried again"_qs), 1);
        QCOMPARE(live.statuses.filter(u"the archive is tried again"_qs).size(), 1);
        QCOMPARE(live.statuses.filter(u"Archive: archive written again"_qs).size(), 1);
        QVERIFY(live.statuses.filter(u"Archive: "_qs).front().contains(path));
    }

    // The import fills the archive in the background and leaves the tables alone; the command is
    // greyed while it runs, and a second import of the same file finds every frame there.
    void ImportFillsTheArchive()
    {
        QTemporaryDir folder;
        Config config;
        config.ArchivePath = folder.filePath(u"mission.sqlite"_qs);
        CommandsWindow w(config);
        QAction* import = Control<QAction>(w.Window(), u"MnuImportArchive"_qs);
        auto* progress = Control<QProgressBar>(w.Window(), u"ProgressBar1"_qs);
        const QString summary = u"records added: %1, receptions added: %1, frames already there: %2, frames that "
                                u"were no telemetry: 0"_qs;

        for (const auto& [added, there] : {std::pair{72, 0}, std::pair{0, 72}}) {
            w.choices.push_back({Sample("pass.kss")});
            import->trigger();
            QVERIFY(!import->isEnabled());
            while (w.shown.session.Import().Running())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QVERIFY(import->isEnabled());
            QCOMPARE(w.Status(), summary.arg(added).arg(there));
            QVERIFY(w.Log().contains(u"Import into archive: "_qs + summary.arg(added).arg(there)));
            QVERIFY(progress->isHidden());
        }
        QCOMPARE(w.dialogFilters.front(), u"KISS captures and SatNOGS exports (*.kss *.csv);;All Files (*)"_qs);
        QCOMPARE(w.dialogFolders.back(), QStringLiteral(SKARVEL_SAMPLES_DIR));
        QCOMPARE(Count(config.ArchivePath, "SELECT count(*) FROM beacon")
                     + Count(config.ArchivePath, "SELECT count(*) FROM obc"),
                 72);
        QCOMPARE(w.State().tables.BeaconCount + w.State().tables.ObcCount, 0);
    }

    // What stops an import is told: a file of no kind in the log pane, before the summary of the
    // files before it; an archive that cannot be opened in the log pane and the status line.
    void ImportProblemsAreTold()
    {
        QTemporaryDir folder;
        const QString notes = test::WriteFile(folder, u"notes.txt"_qs, "no frames");
        const struct {
            QString archive;
            QStringList files;
            QString told;
            QString status;
        } cases[] = {
            {folder.filePath(u"mission.sqlite"_qs),
             {Sample("pass.kss"), notes},
             notes + u" is not a valid input file"_qs,
             u"records added: 72, receptions added: 72, frames already there: 0, frames that were no telemetry: 0"_qs},
            {folder.filePath(u"missing/mission.sqlite"_qs),
             {Sample("pass.kss")},
             folder.filePath(u"missing/mission.sqlite"_qs),
             folder.filePath(u"missing/mission.sqlite"_qs)},
        };
        for (const auto& c : cases) {
            Config config;
            config.ArchivePath = c.archive;
            CommandsWindow w(config);
            w.choices.push_back(c.files);
            Control<QAction>(w.Window(), u"MnuImportArchive"_qs)->trigger();
            while (w.shown.session.Import().Running())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QVERIFY2(w.Log().contains(c.told), qPrintable(w.Log()));
            QVERIFY2(w.Status().contains(c.status), qPrintable(w.Status()));
            QVERIFY(Control<QAction>(w.Window(), u"MnuImportArchive"_qs)->isEnabled());
        }
    }

    // Closing the window stops an import between frames: what went in stays, whole, and a later
    // import of the file adds the rest.
    void ClosingTheWindowEndsAnImport()
    {
        QTemporaryDir folder;
        Config config;
        config.ArchivePath = folder.filePath(u"mission.sqlite"_qs);
        const int frames = 40000;
        const QString capture = test::WriteFile(folder, u"long.kss"_qs, test::Capture(frames / 2, frames / 2));
        {
            CommandsWindow w(config);
            w.choices.push_back({capture});
            Control<QAction>(w.Window(), u"MnuImportArchive"_qs)->trigger();
            // Closed once its first batch is in, or after it ended: either way what is there is whole.
            while (w.shown.session.Import().Running()
                   && Count(config.ArchivePath, "SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)")
                       <= 0)
                QTest::qWait(10);
            w.Window().close();
            QVERIFY(!w.shown.session.Import().Running());
        }
        const int kept = Count(config.ArchivePath, "SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)");
        QVERIFY(kept > 0 && kept <= frames);
        QCOMPARE(Count(config.ArchivePath, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"),
                 0);
        QCOMPARE(Count(config.ArchivePath,
                       "SELECT count(*) FROM (SELECT id FROM beacon UNION ALL SELECT id FROM obc) WHERE id NOT IN "
                       "(SELECT frame_id FROM reception)"),
                 0);

        Session session(config);
        Feedback quiet;
        ImportSummary summary;
        QCOMPARE(session.ImportIntoArchive(config.ArchivePath, {capture}, quiet, summary), QString());
        QCOMPARE(summary.counts.alreadyThere, qint64{kept});
        QCOMPARE(Count(config.ArchivePath, "SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"),
                 frames);
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::WindowArchiveTest)
#include "window_archive_test.moc"
