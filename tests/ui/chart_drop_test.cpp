#include "commands_test_support.h"
#include "session/command_gate.h"
#include "session/input_kinds.h"

#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <qcustomplot.h>

#include <utility>

namespace skarvel {

using test::Capture;
using test::CommandsWindow;
using test::Control;
using test::WriteFile;

namespace {

// Drags the files over target and drops them there, as the window system delivers it;
// returns whether target took the drag. The load follows once the drop has finished, and is
// let run to its end.
bool Drop(CommandsWindow& w, QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    test::WaitForLoad(w.shown.session);
    return enter.isAccepted();
}

QWidget* Chart(CommandsWindow& w)
{
    return Control<QCustomPlot>(w.Window(), u"MSChart1"_qs);
}

}  // namespace

// Files dropped on the chart: read by their file name's extension, appended to what is there.
class ChartDropTest : public QObject {
    Q_OBJECT

private slots:
    void FirstDroppedFileIsReadByItsExtension_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("read");
        QTest::newRow("KISS capture in capitals") << QStringList{u"frames.KSS"_qs} << true;
        QTest::newRow("SatNOGS export in mixed case") << QStringList{u"pass.Csv"_qs} << true;
        QTest::newRow("other extension") << QStringList{u"notes.txt"_qs} << false;
        QTest::newRow("full stop in the folder") << QStringList{u"passes.2022/frames.kss"_qs} << true;
        QTest::newRow("full stop in the folder only") << QStringList{u"data.kss/notes"_qs} << false;
        QTest::newRow("three files at once") << QStringList{u"first.kss"_qs, u"second.kss"_qs, u"third.csv"_qs} << true;
    }

    void FirstDroppedFileIsReadByItsExtension()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, read);
        QTemporaryDir folder;
        QStringList paths;
        for (const QString& name : names) {
            const bool csv = name.endsWith(u".Csv"_qs, Qt::CaseInsensitive);
            paths << WriteFile(folder, name, csv ? test::Export(3, 2) : Capture(3, 2));
        }
        CommandsWindow w;
        test::AppendRecords(w.State(), TableKind::Beacon, 4, test::PositionValue);
        w.Window().Sink().LogLine(u"earlier line"_qs);

        QVERIFY(Drop(w, Chart(w), paths));
        const QString first = paths.first();
        QCOMPARE(w.State().InputPath, first);
        QCOMPARE(w.Status(), read ? u"OLE File: "_qs + first : UnknownKindProblem(first));
        QCOMPARE(w.State().tables.BeaconCount, read ? 7 : 4);
        QVERIFY(w.Log().startsWith(u"earlier line"_qs));
    }

    void DroppedExportWithLfLineEndsIsReadAndLeftAsItIs()
    {
        QTemporaryDir folder;
        const QByteArray lf = test::Export(3, 2).replace("\r\n", "\n");
        const QString file = WriteFile(folder, u"pass.csv"_qs, lf);
        CommandsWindow w;
        Drop(w, Chart(w), {file});
        QCOMPARE(w.State().tables.BeaconCount, 3);
        QCOMPARE(w.State().tables.ObcCount, 2);
        QCOMPARE(test::FileBytes(file), lf);
    }

    // What was loaded stays, and the log says which file could not be read and why.
    void DroppedFileThatCannotBeReadIsNamedInTheLog()
    {
        QTemporaryDir folder;
        const QString vanished = WriteFile(folder, u"gone.csv"_qs, test::Export(3, 2));
        QVERIFY(QFile::remove(vanished));
        QVERIFY(QDir(folder.path()).mkdir(u"folder.kss"_qs));
        const QString notAFolder = WriteFile(folder, u"plain"_qs, "plain");
        const struct {
            QString path;
            QString reason;
        } drops[] = {
            {vanished, u"No such file or directory"_qs},
            {folder.filePath(u"folder.kss"_qs), u"it is a folder"_qs},
            {notAFolder + u"/pass.kss"_qs, u"Not a directory"_qs},
        };
        CommandsWindow w;
        test::AppendRecords(w.State(), TableKind::Beacon, 4, test::PositionValue);
        for (const auto& drop : drops) {
            Drop(w, Chart(w), {drop.path});
            QVERIFY2(w.Log().contains(u"cannot read "_qs + drop.path + u": "_qs + drop.reason), qPrintable(w.Log()));
            QCOMPARE(w.State().tables.BeaconCount, 4);
        }
    }

    void DropsElsewhereAndDropsWithoutAFileAreIgnored()
    {
        QTemporaryDir folder;
        const QString file = WriteFile(folder, u"pass.kss"_qs, Capture(3, 2));
        CommandsWindow w;
        QVERIFY(!Drop(w, Control<QLineEdit>(w.Window(), u"Text1_3"_qs), {file}));
        QVERIFY(!Drop(w, w.Window().centralWidget(), {file}));
        QVERIFY(!Drop(w, Chart(w), {}));
        QCOMPARE(w.State().InputPath, QString());
        QCOMPARE(w.State().tables.BeaconCount, 0);
    }

    void OnlyTheChartTakesDrops()
    {
        // The window system hands a drop only to a control that accepts drops: a file manager's
        // drag also carries the file's address as text, which a text box would take in.
        CommandsWindow w;
        for (const QWidget* widget : w.Window().findChildren<QWidget*>())
            QVERIFY2(widget->acceptDrops() == (widget == Chart(w)), qPrintable(widget->objectName()));
    }

    // A load runs on while the window answers: from its first batch, the commands that change
    // the tables are greyed and a drop is refused; at its end the tables hold the whole capture.
    void CommandsWaitForTheEndOfALoad()
    {
        QTemporaryDir folder;
        const QString large = WriteFile(folder, u"large.kss"_qs, Capture(3000, 3000));
        const QString other = WriteFile(folder, u"other.kss"_qs, Capture(3, 2));
        CommandsWindow w;
        w.choices = {{large}};
        BackgroundLoad& load = w.shown.session.Load();
        bool checked = false;
        QObject::connect(&load, &BackgroundLoad::BatchStored, &w.Window(), [&] {
            if (std::exchange(checked, true))
                return;
            for (const char16_t* action : {u"MnuOpenKISSFile", u"MnuOpenServerLog", u"MnuDecodeSingleStr"})
                QVERIFY(!Control<QAction>(w.Window(), QString::fromUtf16(action))->isEnabled());
            w.commands.FilesDropped({other});
            QCOMPARE(w.Status(), ReadInProgressRefusal.toString());
        });
        QSignalSpy finished(&load, &BackgroundLoad::Finished);
        Control<QAction>(w.Window(), u"MnuOpenKISSFile"_qs)->trigger();
        QVERIFY(finished.wait(60000));
        QVERIFY(checked);
        QCOMPARE(w.State().InputPath, large);
        QCOMPARE(w.State().tables.BeaconCount, 3000);
        QCOMPARE(w.State().tables.ObcCount, 3000);
        for (const char16_t* action : {u"MnuOpenKISSFile", u"MnuOpenServerLog", u"MnuDecodeSingleStr"})
            QVERIFY(Control<QAction>(w.Window(), QString::fromUtf16(action))->isEnabled());
    }

    // Closing the window ends a load at once: the worker stops, what waits is dropped, and the
    // records of the batches stored stay.
    void ClosingTheWindowEndsALoad()
    {
        QTemporaryDir folder;
        const QString large = WriteFile(folder, u"large.kss"_qs, Capture(3000, 3000));
        CommandsWindow w;
        BackgroundLoad& load = w.shown.session.Load();
        bool closed = false;
        QObject::connect(&load, &BackgroundLoad::BatchStored, &w.Window(), [&] {
            if (!std::exchange(closed, true))
                w.Window().close();
        });
        w.commands.FilesDropped({large});
        while (!closed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(!load.Running());
        const int records = w.State().tables.BeaconCount + w.State().tables.ObcCount;
        QVERIFY(records > 0);
        QVERIFY(records < 6000);
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::ChartDropTest)
#include "chart_drop_test.moc"
