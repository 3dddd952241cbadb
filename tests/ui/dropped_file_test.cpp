/*
 * Checks that a file handed to ReadDroppedFile is read or refused according to its own name's
 * extension, in any letter case, and that a second drop adds to the records already loaded. Each
 * case copies a sample into a temporary folder under the row's name and opens a shown window. It
 * then waits for the load and checks the window state and the status box Text4.
 */
#include "session/session.h"
#include "window_test_support.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace skarvel {

using test::Control;

// Files named on the command line are read as a file dropped on the chart.
class DroppedFileTest : public QObject {
    Q_OBJECT

private slots:
    void ReaderFollowsTheFileNamesExtension_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("read");
        QTest::newRow("kss") << u"pass.kss"_qs << u"pass1.kss"_qs << true;
        // Upper and mixed case are read too, so the extension is compared without regard to case.
        QTest::newRow("KSS in capitals") << u"pass.kss"_qs << u"FRAMES.KSS"_qs << true;
        QTest::newRow("Csv mixed case") << u"pass.csv"_qs << u"export.Csv"_qs << true;
        QTest::newRow("other extension") << u"pass.kss"_qs << u"notes.txt"_qs << false;
        // This is a folder named passes.kss holding a file named notes with no extension, so a
        // ".kss" before the last slash must not count.
        QTest::newRow("full stop in the folder only") << u"pass.kss"_qs << u"passes.kss/notes"_qs << false;
    }

    void ReaderFollowsTheFileNamesExtension()
    {
        QFETCH(QString, sample);
        QFETCH(QString, name);
        QFETCH(bool, read);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        // Only the last row needs a sub-folder; for the others this is the temporary folder
        // itself, which already exists.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(QStringLiteral(SKARVEL_SAMPLES_DIR "/") + sample, path));

        test::ShownWindow shown;
        MainWindow& window = shown.window;
        window.Model().ReadDroppedFile(path, window.Sink());
        test::WaitForLoad(window.Model());
        // The path becomes the input path even when the file is refused.
        QCOMPARE(window.State().InputPath, path);
        const QString status = Control<QLineEdit>(window, u"Text4"_qs)->text();
        if (read) {
            QCOMPARE(status, u"OLE File: "_qs + path);
            QVERIFY(window.State().tables.BeaconCount > 0);
            // A file that is read leaves channel 1 selected.
            QCOMPARE(window.State().SelectedChannel, 1);
        } else {
            QCOMPARE(status,
                     path + u" is not a valid input file: inputs are .kss (KISS capture) or .csv (SatNOGS export)"_qs);
            QCOMPARE(window.State().tables.BeaconCount, 0);
        }
    }

    void SecondFileAppends()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"pass.kss"_qs);
        QVERIFY(QFile::copy(QStringLiteral(SKARVEL_SAMPLES_DIR "/pass.kss"), path));
        test::ShownWindow shown;
        shown.window.Model().ReadDroppedFile(path, shown.window.Sink());
        test::WaitForLoad(shown.session);
        const int beacons = shown.window.State().tables.BeaconCount;
        const int obc = shown.window.State().tables.ObcCount;
        shown.window.Model().ReadDroppedFile(path, shown.window.Sink());
        test::WaitForLoad(shown.session);
        // A drop does not empty the tables: the same capture read twice doubles both counts, say 5
        // beacons to 10.
        QCOMPARE(shown.window.State().tables.BeaconCount, 2 * beacons);
        QCOMPARE(shown.window.State().tables.ObcCount, 2 * obc);
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::DroppedFileTest)
#include "dropped_file_test.moc"
