/*
 * Drives the export commands of the TLM File menu in a CommandsWindow and checks each written
 * file's name, its CRLF line count and the status line. The records come from AppendPass, a read
 * sample capture or a live KISS link. The input path, set by hand or by a read, decides the folder
 * and the base name of every export. Written builds the expected status line, and CurrentFolder
 * moves the working folder for the cases with no input path, where default names are used. Several
 * cases also check that the input and other files already in the folder keep their bytes.
 */
#include "commands_test_support.h"

#include "live/live_link.h"
#include "support/fixed_clock.h"
#include "support/test_frames.h"

#include "capture_encoding.h"

#include <QTcpServer>
#include <QTest>

#include <memory>

namespace skarvel {

using test::CommandsWindow;
using test::Control;
using test::FileBytes;

namespace {

// The exports write beside the input, or into the current folder for the default names.
class CurrentFolder {
public:
    // Changes the process's working folder for the object's lifetime and sets the earlier one back
    // in the destructor, so a failed check that returns early still restores it.
    explicit CurrentFolder(const QString& path) : previous_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

// The status line after an export of these files of the folder.
QString Written(const QTemporaryDir& folder, const QStringList& files)
{
    QStringList paths;
    for (const QString& file : files)
        paths << folder.filePath(file);
    // For files {"a.csv", "b.csv"} this gives "<folder>/a.csv and <folder>/b.csv have been
    // written"; a single file takes "has been written".
    return paths.join(u" and "_qs) + (paths.size() == 1 ? u" has been written"_qs : u" have been written"_qs);
}

// Three beacon records and two OBC records, the OBC ones stamped five seconds later; the tables
// export then has 4 and 3 CRLF lines, one more than the records.
void AppendPass(ProgramState& state)
{
    test::AppendRecords(state, TableKind::Beacon, 3, test::PositionValue, u"2022-08-30 12:00:00"_qs);
    test::AppendRecords(state, TableKind::Obc, 2, test::PositionValue, u"2022-08-30 12:00:05"_qs);
}

}  // namespace

// The menu "TLM File": each export's file and its status line.
class ExportCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void EachExportIsWrittenBesideTheInputFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<int>>("lines");  // of each file
        // A full stop in a folder name takes no part in the names.
        QTest::newRow("CSV") << u"WriteCSVFile"_qs << u"data.old/pass.kss"_qs << QStringList{u"data.old/pass.csv"_qs}
                             << QList<int>{4};
        // The input is itself pass.csv, so the CSV export takes pass_2.csv rather than overwrite
        // it.
        QTest::newRow("CSV never over its input")
            << u"WriteCSVFile"_qs << u"pass.csv"_qs << QStringList{u"pass_2.csv"_qs} << QList<int>{4};
        QTest::newRow("TLM") << u"WriteTLMFile"_qs << u"data.old/pass.kss"_qs << QStringList{u"data.old/pass.tlm"_qs}
                             << QList<int>{74};
        QTest::newRow("Mag") << u"MnuWriteMagFile"_qs << u"data.old/pass.kss"_qs
                             << QStringList{u"data.old/pass_mmc_mag.csv"_qs, u"data.old/pass_mpu_mag.csv"_qs}
                             << QList<int>{3, 3};
        QTest::newRow("Tables") << u"WriteTablesCSV"_qs << u"data.old/pass.kss"_qs
                                << QStringList{u"data.old/pass_beacon.csv"_qs, u"data.old/pass_obc.csv"_qs}
                                << QList<int>{4, 3};
    }

    void EachExportIsWrittenBesideTheInputFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, input);
        QFETCH(QStringList, files);
        QFETCH(QList<int>, lines);
        QTemporaryDir folder;
        const QString inputPath = test::WriteFile(folder, input, "input");
        CommandsWindow w;
        AppendPass(w.State());
        // Set by hand, so nothing is read from the file, which holds only the word "input".
        w.State().InputPath = inputPath;
        w.Trigger(action);
        QCOMPARE(w.Status(), Written(folder, files));
        for (qsizetype i = 0; i < files.size(); ++i)
            QCOMPARE(FileBytes(folder.filePath(files[i])).count("\r\n"), lines[i]);
        // The export never touched the input file's bytes, nor changed the input path.
        QCOMPARE(FileBytes(inputPath), QByteArray("input"));
        QCOMPARE(w.State().InputPath, inputPath);
    }

    void ExportsKeepTheFilesTheyDidNotWrite_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("CSV beside the SatNOGS export")
            << u"WriteCSVFile"_qs << u"pass.csv"_qs << QStringList{u"pass_2.csv"_qs};
        QTest::newRow("TLM") << u"WriteTLMFile"_qs << u"pass.tlm"_qs << QStringList{u"pass_2.tlm"_qs};
        QTest::newRow("Mag") << u"MnuWriteMagFile"_qs << u"pass_mmc_mag.csv"_qs
                             << QStringList{u"pass_2_mmc_mag.csv"_qs, u"pass_2_mpu_mag.csv"_qs};
        QTest::newRow("Tables") << u"WriteTablesCSV"_qs << u"pass_beacon.csv"_qs
                                << QStringList{u"pass_2_beacon.csv"_qs, u"pass_2_obc.csv"_qs};
    }

    void ExportsKeepTheFilesTheyDidNotWrite()
    {
        QFETCH(QString, action);
        QFETCH(QString, kept);
        QFETCH(QStringList, written);
        // The user's capture of a pass beside the SatNOGS export of the same pass.
        QTemporaryDir folder;
        const QString samples = QStringLiteral(SKARVEL_SAMPLES_DIR);
        QVERIFY(QFile::copy(samples + u"/pass.kss"_qs, folder.filePath(u"pass.kss"_qs)));
        QVERIFY(QFile::copy(samples + u"/pass.csv"_qs, folder.filePath(u"pass.csv"_qs)));
        // For the CSV row the kept file is the sample export copied above; every other row puts a
        // file of the user's under the name the export would otherwise take.
        if (!QFile::exists(folder.filePath(kept)))
            test::WriteFile(folder, kept, "the user's own file\r\n");
        const QByteArray keptBytes = FileBytes(folder.filePath(kept));
        CommandsWindow w;
        // The replaced open dialog answers the open command with this one list.
        w.choices = {{folder.filePath(u"pass.kss"_qs)}};
        w.Trigger(u"MnuOpenKISSFile");
        QVERIFY(w.State().tables.BeaconCount > 0);

        // Written twice: the second time its own earlier file is replaced under the same name.
        for (int i = 0; i < 2; ++i) {
            w.Trigger(action);
            // Both rounds expect the same _2 names: on the second the export finds its own earlier
            // file and replaces it instead of choosing yet another name.
            QCOMPARE(w.Status(), Written(folder, written));
            QCOMPARE(FileBytes(folder.filePath(kept)), keptBytes);
        }
        // The two sample copies are unchanged after both rounds.
        QCOMPARE(FileBytes(folder.filePath(u"pass.csv"_qs)), FileBytes(samples + u"/pass.csv"_qs));
        QCOMPARE(FileBytes(folder.filePath(u"pass.kss"_qs)), FileBytes(samples + u"/pass.kss"_qs));
    }

    void TlmReportHoldsWhatTheBoxesShow()
    {
        QTemporaryDir folder;
        CommandsWindow w;
        AppendPass(w.State());
        // Showing channel 0 fills the value boxes from the appended records, so the report has box
        // texts to copy.
        w.Window().Sink().SelectChannelAndShow(0);
        // A text that no record holds, typed over channel 5's box.
        Control<QLineEdit>(w.Window(), u"Text1_5"_qs)->setText(u"21."_qs);
        w.State().InputPath = folder.filePath(u"pass.kss"_qs);
        w.Trigger(u"WriteTLMFile");
        // Splitting on LF leaves the CR of each CRLF at the end of every line, as the comparisons
        // below add.
        const QList<QByteArray> report = FileBytes(folder.filePath(u"pass.tlm"_qs)).split('\n');
        // Channel k's line sits at index 3 + k; channel 5 shows the typed "21.", so the report
        // takes the box text and not the record's value.
        QCOMPARE(report[3 + 5], (ChannelCaption(5) + u": 21. "_qs + ChannelUnit(5)).toLatin1() + '\r');
        // Channel 3's box was left alone, and its line matches whatever the box shows.
        QCOMPARE(report[3 + 3],
                 (ChannelCaption(3) + u": "_qs + w.ValueBox(3) + u' ' + ChannelUnit(3)).toLatin1() + '\r');
    }

    void CsvWithoutInputFileWritesNothing()
    {
        QTemporaryDir folder;
        const CurrentFolder current(folder.path());
        CommandsWindow w;
        w.Trigger(u"WriteCSVFile");
        // A fresh window with no input path and no earlier export writes no CSV at all.
        QCOMPARE(w.Status(), u"no input file"_qs);
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void DefaultInputPathsLast()
    {
        QTemporaryDir folder;
        const CurrentFolder current(folder.path());
        CommandsWindow tlm;
        tlm.Trigger(u"WriteTLMFile");
        // TLM falls back to the default name in the current folder; after that the CSV export in
        // the same window is written too.
        QCOMPARE(tlm.Status(), u"skarvel.tlm has been written"_qs);
        // The default names the exports; the input path stays that of no file.
        QCOMPARE(tlm.State().InputPath, QString());
        // The second TLM export replaces skarvel.tlm under the same name.
        tlm.Trigger(u"WriteTLMFile");
        QCOMPARE(tlm.Status(), u"skarvel.tlm has been written"_qs);
        tlm.Trigger(u"WriteCSVFile");
        QCOMPARE(tlm.Status(), u"skarvel.csv has been written"_qs);

        CommandsWindow mag;
        // A fresh window's Mag export also falls back to the default name, with both magnetometer
        // files.
        mag.Trigger(u"MnuWriteMagFile");
        QCOMPARE(mag.Status(), u"skarvel_mmc_mag.csv and skarvel_mpu_mag.csv have been written"_qs);
        QCOMPARE(mag.State().InputPath, QString());
        for (const char* file : {"skarvel.tlm", "skarvel.csv", "skarvel_mmc_mag.csv", "skarvel_mpu_mag.csv"})
            QVERIFY2(QFile::exists(folder.filePath(QString::fromLatin1(file))), file);
    }

    // Twelve frames from the KISS server and no file read: the tables are named after the day's
    // capture file.
    void LiveRecordsAreExportedBesideTheDaysCaptureFile()
    {
        QTemporaryDir folder;
        QTcpServer kissServer;
        QVERIFY(kissServer.listen(QHostAddress::LocalHost));
        Config config;
        config.RemoteHost = u"127.0.0.1"_qs;
        config.RemotePort = kissServer.serverPort();
        // The live link connects to the local test server, and CapturePath is the temporary
        // folder, where the day's capture file goes.
        config.CapturePath = folder.path();
        CommandsWindow w(config);
        // The fixed clock decides the day in the capture and export file names.
        const test::FixedClock clock(test::Utc(2026, 12, 1, 18, 30, 0, 0));
        const std::unique_ptr<LiveLink> link = w.shown.session.MakeLiveLink(w.Window().Sink(), clock);
        link->Start();
        // QTRY_ keeps the event loop running until the link has connected or the timeout passes.
        QTRY_VERIFY(kissServer.hasPendingConnections());
        QByteArray twelve;
        // Six pairs, with beacon frames at even indexes and OBC frames at odd ones, give six
        // records in each table.
        for (int i = 0; i < 6; ++i)
            twelve += capturegen::KissDataFrame(test::PassBeaconFrame(2 * i))
                + capturegen::KissDataFrame(test::PassObcFrame(2 * i + 1));
        kissServer.nextPendingConnection()->write(twelve);
        // The frames arrive through the event loop, so both counts are waited for.
        QTRY_COMPARE(w.State().tables.ObcCount, 6);
        QTRY_COMPARE(w.State().tables.BeaconCount, 6);

        w.Trigger(u"WriteTablesCSV");
        const QStringList files{u"2026-12-01_quorrel_beacon.csv"_qs, u"2026-12-01_quorrel_obc.csv"_qs};
        QCOMPARE(w.Status(), Written(folder, files));
        for (const QString& file : files)
            QCOMPARE(FileBytes(folder.filePath(file)).count("\r\n"), 7);
        // The link wrote its capture file in CapturePath, and the tables took its name with
        // _beacon and _obc added.
        QVERIFY(QFile::exists(folder.filePath(u"2026-12-01_quorrel.kss"_qs)));
    }

    void FileThatCannotBeWrittenIsReportedWithItsReason()
    {
        QTemporaryDir folder;
        CommandsWindow w;
        AppendPass(w.State());
        // The folder "missing" is never created, so opening each export's file fails.
        w.State().InputPath = folder.filePath(u"missing/pass.kss"_qs);
        const struct {
            const char16_t* action;
            const char16_t* file;
        } cases[] = {{u"WriteCSVFile", u"missing/pass.csv"},
                     {u"WriteTLMFile", u"missing/pass.tlm"},
                     {u"MnuWriteMagFile", u"missing/pass_mmc_mag.csv"}};
        for (const auto& c : cases) {
            w.Trigger(c.action);
            const QString expected = folder.filePath(QString::fromUtf16(c.file)) + u" could not be written: "_qs;
            // The size check requires a reason after the colon, not just the prefix.
            QVERIFY2(w.Status().startsWith(expected) && w.Status().size() > expected.size(), qPrintable(w.Status()));
        }
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::ExportCommandsTest)
#include "export_commands_test.moc"
