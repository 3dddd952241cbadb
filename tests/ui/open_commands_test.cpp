/*
 * Drives the Open KISS File and Open SatNOGS CSV commands of a CommandsWindow, whose open dialog
 * answers from the choices list in order and records the filter of each call in dialogFilters.
 * When no answer is left the dialog counts as cancelled, and the command reads the last chosen
 * list again, or nothing at all if there was none. The tests check how the tables are emptied or
 * kept, the sorted order of the chosen files, the input path, and how unreadable, empty or too
 * many files are handled. Capture and Export build test files, the first argument giving the
 * beacon records and the second the OBC records.
 */
#include "session/command_gate.h"
#include "ui/commands_test_support.h"

#include <QLabel>
#include <QTest>

#include <qcustomplot.h>

namespace skarvel {

using test::Capture;
using test::CommandsWindow;
using test::Control;
using test::Export;
using test::FileBytes;
using test::WriteFile;

namespace {

// Filter texts the dialog must receive for each command, compared against dialogFilters.
constexpr auto KissFilter = u"KISS Files (*.kss);;All Files (*)";
constexpr auto SatnogsFilter = u"Log Files (*.csv);;All Files (*)";

// The hour of a record's time stamp, whose characters 12 to 19 are the time of day.
QString Hour(const ProgramState& state, int beaconRecord)
{
    // For a stamp shaped "YYYY-MM-DD hh:mm:ss" the two characters from index 11 are hh.
    return state.tables.Record(TableKind::Beacon, beaconRecord).RxTimestamp().mid(11, 2);
}

}  // namespace

// "Open KISS File" and "Open SatNOGS CSV" from the menu, with the open dialog replaced.
class OpenCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void ChosenFilesAreReadSortedIntoEmptiedTables()
    {
        QTemporaryDir folder;
        const QString earlier = WriteFile(folder, u"earlier.kss"_qs, Capture(5, 5));
        const QString b = WriteFile(folder, u"B.kss"_qs, Capture(2, 1, 11));
        const QString a = WriteFile(folder, u"a.kss"_qs, Capture(1, 1, 10));
        const QString c = WriteFile(folder, u"c.kss"_qs, Capture(3, 1, 12));
        CommandsWindow w;
        // One answer per open: first the earlier file alone, then three files in this unsorted
        // order.
        w.choices = {{earlier}, {b, a, c}};
        w.Trigger(u"MnuOpenKISSFile");
        QCOMPARE(w.State().tables.BeaconCount, 5);

        w.Trigger(u"MnuOpenKISSFile");
        QCOMPARE(w.dialogFilters, QStringList({QString::fromUtf16(KissFilter), QString::fromUtf16(KissFilter)}));
        // a, B, c: the names are sorted without regard to case, since an upper-case B would
        // otherwise come before a.
        QCOMPARE(w.commands.ChosenFiles(), QStringList({a, b, c}));
        QCOMPARE(w.State().InputPath, c);
        // 1 + 2 + 3 = 6 beacons and 1 + 1 + 1 = 3 OBC records; the earlier file's five are gone.
        QCOMPARE(w.State().tables.BeaconCount, 6);
        QCOMPARE(w.State().tables.ObcCount, 3);
        // a's one beacon is hour 10 at record 1, B's two are records 2 and 3, and c's is record 4.
        QCOMPARE(Hour(w.State(), 1), u"10"_qs);
        QCOMPARE(Hour(w.State(), 2), u"11"_qs);
        QCOMPARE(Hour(w.State(), 4), u"12"_qs);
    }

    void FileWithoutFramesLeavesNothingOfTheFileBeforeOnScreen()
    {
        QTemporaryDir folder;
        const QString pass = WriteFile(folder, u"pass.kss"_qs, Capture(3, 2));
        const QString empty = WriteFile(folder, u"empty.kss"_qs, QByteArray());
        CommandsWindow w;
        w.choices = {{pass}, {empty}};
        w.Trigger(u"MnuOpenKISSFile");
        auto* chart = Control<QCustomPlot>(w.Window(), u"MSChart1"_qs);
        auto* addressLine = Control<QLabel>(w.Window(), u"Label5"_qs);
        auto* timestamp = Control<QLabel>(w.Window(), u"Label4"_qs);
        // The pass put one plottable on the chart.
        QCOMPARE(chart->plottableCount(), 1);
        QVERIFY(!addressLine->text().isEmpty() && !timestamp->text().isEmpty());
        QVERIFY(test::OtherRecordShown(w.Window()).isEmpty());

        w.Trigger(u"MnuOpenKISSFile");
        // The empty file clears the chart, the labels and every value box.
        QCOMPARE(chart->plottableCount(), 0);
        QCOMPARE(addressLine->text(), QString());
        QCOMPARE(timestamp->text(), QString());
        for (int k = 0; k < ChannelCount; ++k)
            QVERIFY2(w.ValueBox(k).isEmpty(), qPrintable(QString::number(k)));
        QVERIFY(test::OtherRecordShown(w.Window()).isEmpty());
    }

    void CancelRightAfterStartReadsNothingAndLeavesTheWindowCleared()
    {
        CommandsWindow w;
        // Records with no file behind them, shown on channel 0 with a log line.
        test::AppendRecords(w.State(), TableKind::Beacon, 4, test::PositionValue);
        test::AppendRecords(w.State(), TableKind::Obc, 3, test::PositionValue);
        w.Window().Sink().SelectChannelAndShow(0);
        w.Window().Sink().LogLine(u"earlier line"_qs);
        QVERIFY(!w.ValueBox(3).isEmpty());

        // No answer is given, so the dialog is cancelled with no earlier list to read.
        w.Trigger(u"MnuOpenKISSFile");
        QCOMPARE(w.dialogFilters.size(), 1);
        QCOMPARE(w.State().tables.BeaconCount, 0);
        QCOMPARE(w.State().tables.ObcCount, 0);
        for (int k = 0; k < ChannelCount; ++k)
            QVERIFY2(w.ValueBox(k).isEmpty(), qPrintable(QString::number(k)));
        // The log and the input path are cleared as well.
        QCOMPARE(w.Log(), QString());
        QCOMPARE(w.State().InputPath, QString());
    }

    void CancelAfterAnOpenReadsTheSameFilesAgain()
    {
        QTemporaryDir folder;
        const QString file = WriteFile(folder, u"pass.kss"_qs, Capture(3, 2));
        CommandsWindow w;
        w.choices = {{file}};
        w.Trigger(u"MnuOpenKISSFile");
        // Cancelled after an open: the same file is read into emptied tables, so the counts stay 3
        // and 2, not doubled.
        w.Trigger(u"MnuOpenKISSFile");
        QCOMPARE(w.dialogFilters.size(), 2);
        QCOMPARE(w.State().tables.BeaconCount, 3);
        QCOMPARE(w.State().tables.ObcCount, 2);
        QCOMPARE(w.State().InputPath, file);
    }

    void SatnogsResetsOnlyTheBeaconCount()
    {
        QTemporaryDir folder;
        const QString capture = WriteFile(folder, u"pass.kss"_qs, Capture(3, 2));
        const QString obcOnly = WriteFile(folder, u"obc.csv"_qs, Export(0, 4));
        CommandsWindow w;
        w.choices = {{capture}, {obcOnly}};
        w.Trigger(u"MnuOpenKISSFile");
        w.Trigger(u"MnuOpenServerLog");
        QCOMPARE(w.dialogFilters.last(), QString::fromUtf16(SatnogsFilter));
        // Beacons are reset while the capture's 2 OBC records stay and the export's 4 follow: 6.
        QCOMPARE(w.State().tables.BeaconCount, 0);
        QCOMPARE(w.State().tables.ObcCount, 6);
        // Cancelled: the same export again, its OBC records once more behind the others.
        w.Trigger(u"MnuOpenServerLog");
        // 6 + 4 = 10.
        QCOMPARE(w.State().tables.ObcCount, 10);
        QCOMPARE(w.State().InputPath, obcOnly);
    }

    void SatnogsExportWithLfLineEndsIsRewrittenThenRead()
    {
        QTemporaryDir folder;
        const QByteArray crlf = Export(3, 2);
        const QString file = WriteFile(folder, u"lf.csv"_qs, QByteArray(crlf).replace("\r\n", "\n"));
        CommandsWindow w;
        w.choices = {{file}};
        w.Trigger(u"MnuOpenServerLog");
        // The file is rewritten in place with CRLF line ends, byte for byte like the generated
        // export.
        QCOMPARE(FileBytes(file), crlf);
        QCOMPARE(w.State().tables.BeaconCount, 3);
        QCOMPARE(w.State().tables.ObcCount, 2);
    }

    void KissCaptureLeftInTheListIsPassedOverBySatnogs()
    {
        QTemporaryDir folder;
        const QByteArray bytes = Capture(3, 2);
        const QString capture = WriteFile(folder, u"pass.kss"_qs, bytes);
        CommandsWindow w;
        w.choices = {{capture}};
        w.Trigger(u"MnuOpenKISSFile");
        w.Trigger(u"MnuOpenServerLog");  // cancelled: the list still names the capture
        QCOMPARE(FileBytes(capture), bytes);
        // The beacons were reset; the 2 OBC records from the KISS read are kept.
        QCOMPARE(w.State().tables.BeaconCount, 0);
        QCOMPARE(w.State().tables.ObcCount, 2);
        QVERIFY(w.Log().contains(capture + u": not a text file, passed over"_qs));
    }

    void FileThatCannotBeRewrittenStopsTheCommandAndSaysSo()
    {
        QTemporaryDir folder;
        const QString missing = folder.filePath(u"a_missing.csv"_qs);
        const QString later = WriteFile(folder, u"b.csv"_qs, Export(3, 0));
        CommandsWindow w;
        // Sorted, a_missing.csv comes before b.csv, so reading stops before the readable file.
        w.choices = {{later, missing}};
        w.Trigger(u"MnuOpenServerLog");
        QCOMPARE(w.Status(), u"cannot read "_qs + missing + u": No such file or directory; reading stopped"_qs);
        QCOMPARE(w.State().tables.BeaconCount, 0);
        QCOMPARE(w.State().InputPath, QString());
    }

    void TooManyNamesAreRefusedAndNothingIsRead()
    {
        QTemporaryDir folder;
        const QString earlier = WriteFile(folder, u"earlier.kss"_qs, Capture(3, 2));
        QStringList tooMany;
        // Thirty names, each with 70 p's before its number, all in the temporary folder.
        for (int i = 0; i < 30; ++i)
            tooMany << folder.filePath(QString(70, u'p') + QString::number(i) + u".kss"_qs);
        CommandsWindow w;
        w.choices = {{earlier}, tooMany};
        w.Trigger(u"MnuOpenKISSFile");
        w.Trigger(u"MnuOpenKISSFile");
        // One message box, with just an OK button.
        QCOMPARE(w.messages.size(), size_t{1});
        QCOMPARE(w.messages[0].text, u"Es wurden zu viele Dateien ausgewählt!"_qs);
        QCOMPARE(w.messages[0].buttons, QMessageBox::Ok);
        // The refused list is not kept, so the earlier file stays the chosen list.
        QCOMPARE(w.commands.ChosenFiles(), QStringList{earlier});
        // The earlier file's records are gone all the same.
        QCOMPARE(w.State().tables.BeaconCount, 0);
        QCOMPARE(w.State().tables.ObcCount, 0);
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::OpenCommandsTest)
#include "open_commands_test.moc"
