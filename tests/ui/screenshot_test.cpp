/*
 * Tests the screenshot button Command1 through a CommandsWindow whose screenshot folder comes from
 * a Config. The window records each message box in messages and runs the program named by its
 * converter field. The button saves the client area as a BMP named by ScreenshotName, then lets
 * the converter turn it into a PNG, and reports each outcome on the status line. The tests cover
 * the naming rules, a missing or unstartable converter, the hiding of Check1 and Command1 during
 * the capture, name clashes with the user's files, disk-full failures and a folder that does not
 * exist.
 */
#include "commands_test_support.h"
#include "export/output_name.h"
#include "session/config.h"
#include "support/file_size_limit.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace skarvel {

using test::CommandsWindow;
using test::Control;

namespace {

// The settings of a conf.ini naming the screenshot folder.
Config WithImagePath(const QString& imagePath)
{
    // Starts from the default settings for the application's folder and changes only the
    // screenshot folder.
    Config config = DefaultConfig(QCoreApplication::applicationDirPath());
    config.ImagePath = imagePath;
    return config;
}

void ClickScreenshot(CommandsWindow& w)
{
    QTest::mouseClick(Control<QPushButton>(w.Window(), u"Command1"_qs), Qt::LeftButton);
}

// The part of a picture of the client area where widget stands.
QImage Region(const QImage& picture, const QWidget* widget, const QWidget* clientArea)
{
    // mapTo gives the widget's top-left corner in client-area coordinates. Converting to RGB32
    // makes both images share one format, so QImage equality compares pixels alone.
    return picture.copy(QRect(widget->mapTo(clientArea, QPoint(0, 0)), widget->size()))
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// The screenshot button: the client area as a BMP in the screenshot folder, then a PNG.
class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    // A lower-case ".kss" or ".csv" ending becomes ".bmp", and any other name gets ".bmp" added;
    // ".KSS" is not matched. Only the file name is kept, placed in the screenshot folder, with
    // backslash folders as well.
    void NameComesFromTheInputFileAndAlwaysEndsInBmp_data()
    {
        QTest::addColumn<QString>("imagePath");
        QTest::addColumn<QString>("inputPath");
        QTest::addColumn<QString>("name");
        QTest::newRow("KISS capture") << u"/shots/"_qs << u"/passes/pass1.kss"_qs << u"/shots/pass1.bmp"_qs;
        QTest::newRow("SatNOGS export") << u"/shots/"_qs << u"/passes/pass1.csv"_qs << u"/shots/pass1.bmp"_qs;
        QTest::newRow("backslash folders")
            << u"C:\\SHOTS\\"_qs << u"D:\\passes\\pass1.kss"_qs << u"C:\\SHOTS\\pass1.bmp"_qs;
        QTest::newRow("csv and kss in the folder too")
            << u"/kss/csv/"_qs << u"quorrel_screenshot.bmp"_qs << u"/bmp/bmp/quorrel_screenshot.bmp"_qs;
        QTest::newRow("capitals are no match")
            << u"/shots/"_qs << u"/passes/pass1.KSS"_qs << u"/shots/pass1.KSS.bmp"_qs;
        QTest::newRow("TLM report default") << u"/shots/"_qs << u"skarvel.tlm"_qs << u"/shots/skarvel.tlm.bmp"_qs;
        QTest::newRow("picture read as input") << u"/data/"_qs << u"/data/photo.bmp"_qs << u"/data/photo.bmp"_qs;
    }

    void NameComesFromTheInputFileAndAlwaysEndsInBmp()
    {
        QFETCH(QString, imagePath);
        QFETCH(QString, inputPath);
        QFETCH(QString, name);
        QCOMPARE(ScreenshotName(imagePath, inputPath), name);
    }

    void WithoutAConverterTheBmpStaysAndTheUserIsTold_data()
    {
        QTest::addColumn<QString>("converter");
        QTest::newRow("none found") << QString();
        QTest::newRow("cannot be started") << u"/nonexistent/nconvert"_qs;
    }

    // With no usable converter the BMP stays and the status says "<path> saved". One information
    // box, titled "Error", says "nconvert.exe not found". An empty InputPath gives the name
    // quorrel_screenshot.bmp.
    void WithoutAConverterTheBmpStaysAndTheUserIsTold()
    {
        QFETCH(QString, converter);
        QTemporaryDir folder;
        CommandsWindow w(WithImagePath(folder.path() + u'/'));
        w.converter = converter;

        ClickScreenshot(w);

        const QString bmp = folder.filePath(u"quorrel_screenshot.bmp"_qs);
        QCOMPARE(w.Status(), bmp + u" saved"_qs);
        QCOMPARE(w.State().InputPath, QString());
        QCOMPARE(w.messages.size(), size_t{1});
        QCOMPARE(w.messages[0].title, u"Error"_qs);
        QCOMPARE(w.messages[0].text, u"nconvert.exe not found"_qs);
        QCOMPARE(w.messages[0].icon, QMessageBox::Information);
        QCOMPARE(w.messages[0].buttons, QMessageBox::Ok);

        // The picture shows the client area without the check box and the button, which
        // are back afterwards.
        const QImage picture(bmp, "BMP");
        // The saved picture must be exactly the size of the client area.
        QWidget* clientArea = w.Window().centralWidget();
        QCOMPARE(picture.size(), clientArea->size());
        auto* check1 = Control<QCheckBox>(w.Window(), u"Check1"_qs);
        auto* command1 = Control<QPushButton>(w.Window(), u"Command1"_qs);
        QVERIFY(check1->isVisible() && command1->isVisible());
        const QImage shown = clientArea->grab().toImage();
        check1->hide();
        command1->hide();
        const QImage hidden = clientArea->grab().toImage();
        // Under both widgets the saved picture matches a grab taken with them hidden and differs
        // from one taken with them shown. Since both are visible again afterwards, they were
        // hidden only for the capture.
        for (const QWidget* widget : {static_cast<QWidget*>(check1), static_cast<QWidget*>(command1)}) {
            QCOMPARE(Region(picture, widget, clientArea), Region(hidden, widget, clientArea));
            QVERIFY(Region(picture, widget, clientArea) != Region(shown, widget, clientArea));
        }
    }

    void ConverterTurnsTheBmpIntoAPng()
    {
        QTemporaryDir folder;
        // The folder name holds a space, a semicolon and "$(x)", so the path must reach the
        // converter without being altered by any shell.
        const QString imagePath = folder.filePath(u"my shots; $(x)/"_qs);
        QVERIFY(QDir().mkpath(imagePath));
        CommandsWindow w(WithImagePath(imagePath));
        w.converter = QStringLiteral(SKARVEL_NCONVERT);

        w.State().InputPath = u"/passes/pass1.kss"_qs;
        ClickScreenshot(w);

        // QTRY_ polls, because the status and files change after the click returns.
        QTRY_COMPARE(w.Status(), imagePath + u"pass1.png converted and saved"_qs);
        QVERIFY(w.messages.empty());
        QTRY_VERIFY(QFile::exists(imagePath + u"pass1.png"_qs) && !QFile::exists(imagePath + u"pass1.bmp"_qs));
        const QImage png(imagePath + u"pass1.png"_qs);
        QCOMPARE(png.size(), w.Window().centralWidget()->size());
        // colorCount is at most 256 for the converted PNG.
        QVERIFY(png.colorCount() <= 256);
    }

    void ScreenshotsReplaceTheirOwnPicturesAndNoOtherFile()
    {
        QTemporaryDir folder;
        const QString shots = folder.path() + u'/';
        const QString previousFolder = QDir::currentPath();
        // The screenshot folder is also the current directory, the case where a picture could be
        // named after a file in the working folder.
        QDir::setCurrent(folder.path());
        CommandsWindow w(WithImagePath(shots));
        w.converter = QStringLiteral(SKARVEL_NCONVERT);

        const auto converted = [&](const QString& base) {
            return QFile::exists(shots + base + u".png"_qs) && !QFile::exists(shots + base + u".bmp"_qs);
        };

        // Started from the screenshot folder with no file read, and again: the second picture
        // replaces the first.
        for (int i = 0; i < 2; ++i) {
            ClickScreenshot(w);
            QTRY_COMPARE(w.Status(), shots + u"quorrel_screenshot.png converted and saved"_qs);
            QTRY_VERIFY(converted(u"quorrel_screenshot"_qs));
        }

        // A picture of the user's read as input, beside a PNG of the user's of that name.
        const QString photo = test::WriteFile(folder, u"photo.bmp"_qs, "the user's photo");
        test::WriteFile(folder, u"photo.png"_qs, "the user's picture");
        w.State().InputPath = photo;
        ClickScreenshot(w);
        QTRY_COMPARE(w.Status(), shots + u"photo_2.png converted and saved"_qs);
        QTRY_VERIFY(converted(u"photo_2"_qs));
        QCOMPARE(test::FileBytes(photo), QByteArray("the user's photo"));
        QCOMPARE(test::FileBytes(shots + u"photo.png"_qs), QByteArray("the user's picture"));
        // Puts the working directory back so later tests resolve relative paths as before.
        QDir::setCurrent(previousFolder);
    }

    void FilesThatCannotBeWrittenWholeAreReportedAndLeaveNothingHalfWritten()
    {
        QTemporaryDir folder;
        const QString shots = folder.path() + u'/';
        CommandsWindow w(WithImagePath(shots));

        w.State().InputPath = u"/passes/pass1.kss"_qs;

        // A nearly full disk under the BMP: what was written of it goes again.
        {
            // For the scope of this block, files may grow to 64 KiB, less than the BMP needs, so
            // the save fails partway.
            const test::FileSizeLimit nearlyFull(64 * 1024);
            ClickScreenshot(w);
        }
        QVERIFY2(w.Status().startsWith(shots + u"pass1.bmp could not be saved: "_qs), qPrintable(w.Status()));
        // The partly written BMP is removed, leaving the folder empty.
        QVERIFY2(QDir(folder.path()).isEmpty(), qPrintable(QDir(folder.path()).entryList().join(u' ')));

        // A nearly full disk under the converter's PNG: no truncated PNG, the BMP kept, and the
        // status line says what failed.
        const QString converter = test::WriteFile(
            folder, u"bin/nconvert"_qs, "#!/bin/sh\ntrap '' XFSZ\nulimit -f 0\nexec '" SKARVEL_NCONVERT "' \"$@\"\n");
        // Read and execute for the owner only, enough for the window to start the script.
        QFile::setPermissions(converter, QFile::ReadOwner | QFile::ExeOwner);
        w.converter = converter;
        ClickScreenshot(w);
        QTRY_VERIFY2(w.Status().contains(u"could not be made"_qs), qPrintable(w.Status()));
        QVERIFY2(w.Status().startsWith(shots + u"pass1.png could not be made ("_qs)
                     && w.Status().endsWith(u"); "_qs + shots + u"pass1.bmp is kept"_qs),
                 qPrintable(w.Status()));
        // Only pass1.bmp remains, with no PNG and no hidden temporary file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"pass1.bmp"_qs});
    }

    void BmpThatCannotBeSavedIsReportedAndNotConverted()
    {
        QTemporaryDir folder;
        // The "missing" folder is never created, so the BMP cannot be saved.
        CommandsWindow w(WithImagePath(folder.filePath(u"missing/"_qs)));
        w.converter = QStringLiteral(SKARVEL_NCONVERT);

        w.State().InputPath = u"/passes/pass1.csv"_qs;
        ClickScreenshot(w);
        const QString expected = folder.filePath(u"missing/pass1.bmp"_qs) + u" could not be saved: "_qs;
        // The status must carry a reason after the fixed prefix, no message box appears, and the
        // button is shown again.
        QVERIFY2(w.Status().startsWith(expected) && w.Status().size() > expected.size(), qPrintable(w.Status()));
        QVERIFY(w.messages.empty());
        QVERIFY(Control<QPushButton>(w.Window(), u"Command1"_qs)->isVisible());
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::ScreenshotTest)
#include "screenshot_test.moc"
