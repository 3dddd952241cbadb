/*
 * Tests the "Decode a BASE64 string" window opened from the menu MnuDecodeSingleStr. Open triggers
 * the menu and fetches the window from commands.DecodeWindow, and Decode types a text into Text1
 * and clicks Command1. RecordText gives the Base64 text of one OBC payload. When the OBC table
 * already holds records, a question is asked before they are replaced. A "Yes" puts the decoded
 * record in as OBC record 1, selects channel 29, rewrites the log and closes the window. A "No", a
 * refused text or a decode during a file read leaves the tables, the log and the open window as
 * they were.
 */
#include "export/record_texts.h"
#include "inputs/kiss_file_reader.h"
#include "session/command_gate.h"
#include "support/test_frames.h"
#include "ui/commands_test_support.h"
#include "ui/record_navigator.h"

#include "pass_model.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace skarvel {

using test::CommandsWindow;
using test::Control;

namespace {

// Onboard time put into the payload. Channel 29 of the decoded record and the second CSV column
// carry this number unchanged.
constexpr std::uint32_t OnboardTime = 1661860800;

QString RecordText()
{
    // Builds one OBC payload with capturegen and encodes its bytes as Base64, the text a user
    // would paste.
    const capturegen::ObcPayload payload = capturegen::ObcPayloadAt(40.0, OnboardTime, 4);
    return QString::fromLatin1(test::PayloadBytes(payload).toBase64());
}

}  // namespace

// The single-string window, "Decode a BASE64 string", opened from the menu.
class SingleStringWindowTest : public QObject {
    Q_OBJECT

private:
    // Aborts the test run if the menu opened no window. Calling Open again returns the window
    // already open.
    static SingleStringWindow* Open(CommandsWindow& w)
    {
        w.Trigger(u"MnuDecodeSingleStr");
        SingleStringWindow* form = w.commands.DecodeWindow();
        if (!form)
            qFatal("no single-string window");
        return form;
    }

    static void Decode(SingleStringWindow* form, const QString& text)
    {
        Control<QLineEdit>(*form, u"Text1"_qs)->setText(text);
        QTest::mouseClick(Control<QPushButton>(*form, u"Command1"_qs), Qt::LeftButton);
    }

private slots:
    void MenuShowsOneModelessWindow()
    {
        CommandsWindow w;
        SingleStringWindow* form = Open(w);
        QCOMPARE(form->windowTitle(), u"Decode a BASE64 string"_qs);
        QVERIFY(form->isVisible());
        QVERIFY(!form->isModal());
        // The text is set in a fixed-pitch font: every character of a record's text is as
        // wide as every other, whatever the font's own flags say.
        const QFontMetrics metrics(Control<QLineEdit>(*form, u"Text1"_qs)->font());
        const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="_qs;
        // Every Base64 character must advance as far as 'W', which checks the font's real widths
        // rather than its fixed-pitch flag.
        for (const QChar c : alphabet)
            QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(u'W'));
        const auto* decode = Control<QPushButton>(*form, u"Command1"_qs);
        QCOMPARE(decode->text(), u"Decode"_qs);
        QVERIFY(decode->font().bold());
        QCOMPARE(Open(w), form);
    }

    void RecordFillsRecordOneAndIsListedInTheLog_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::newRow("OBC records loaded, replaced after a yes") << 50;
        QTest::newRow("no OBC records, no question") << 0;
    }

    // With 50 OBC records loaded, a Yes/No question names the count before anything is replaced;
    // with none loaded, no question is asked. The beacon table keeps its 50 records in both cases.
    void RecordFillsRecordOneAndIsListedInTheLog()
    {
        QFETCH(int, loaded);
        QTemporaryDir folder;
        CommandsWindow w;
        w.State().InputPath = folder.filePath(u"pass.kss"_qs);
        test::AppendRecords(w.State(), TableKind::Beacon, 50, test::PositionValue);
        test::AppendRecords(w.State(), TableKind::Obc, loaded, test::PositionValue, u"2026-12-01 09:00:00"_qs);
        if (loaded > 0)
            w.State().tables.WritableRecord(TableKind::Obc, 1).RxTime = 1796115600000;
        w.Window().Sink().ShowAddressLine(u"QX7KVN->CQ"_qs);
        w.Window().Sink().LogLine(u"earlier line"_qs);
        w.answer = QMessageBox::Yes;
        SingleStringWindow* form = Open(w);
        const QString text = RecordText();
        Decode(form, text);

        if (loaded > 0) {
            QCOMPARE(w.messages.size(), size_t{1});
            QCOMPARE(w.messages[0].text, u"Replace the 50 OBC records in the table with the decoded record?"_qs);
            QCOMPARE(w.messages[0].icon, QMessageBox::Question);
            QCOMPARE(w.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        } else {
            QVERIFY(w.messages.empty());
        }
        QCOMPARE(w.State().tables.ObcCount, 1);
        QCOMPARE(w.State().tables.BeaconCount, 50);
        QCOMPARE(w.State().tables.Record(TableKind::Obc, 1).Values[29], double(OnboardTime));
        QCOMPARE(w.State().SelectedChannel, 29);
        QCOMPARE(w.Window().Navigator().ScrollMaximum(), 1);
        QCOMPARE(test::OtherRecordShown(w.Window()), QString());
        QCOMPARE(Control<QLabel>(w.Window(), u"Label5"_qs)->text(), u"QX7KVN->CQ"_qs);
        // It was never received: no reception time beside it, nor in the tables written.
        QCOMPARE(Control<QLabel>(w.Window(), u"Label4"_qs)->text(), u"RX Timestamp: "_qs);
        w.Trigger(u"WriteTablesCSV");
        // Split on '\n' gives a header, one record row and an empty tail, so three parts. The row
        // starts with an empty reception column followed by the onboard time.
        const QList<QByteArray> rows = test::FileBytes(folder.filePath(u"pass_obc.csv"_qs)).split('\n');
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[1].startsWith(",1661860800,"), rows[1].constData());

        const QStringList lines = w.Log().split(u'\n');
        QCOMPARE(lines.size(), 40);
        QCOMPARE(lines[0], u"Orig: "_qs + text);
        QVERIFY(lines[1].startsWith(u"Timestamp Loc.: "_qs));
        QVERIFY(lines[1].endsWith(u" ("_qs + w.ValueBox(29) + u')'));
        // The accelerometer lines show what the record view shows, in m/s².
        const double accelX = w.State().tables.Record(TableKind::Obc, 1).Values[46];
        // The log's accelerometer text is the record view's own formatting of the same value in
        // the current locale.
        QCOMPARE(w.ValueBox(46), RecordValueText(46, accelX, QLocale()));
        QCOMPARE(lines[46 - 28], u"Accel MPU X: "_qs + w.ValueBox(46) + u" m/s\u00B2"_qs);
        QCOMPARE(lines[39], ChannelCaption(67) + u": "_qs + w.ValueBox(67) + u' ' + ChannelUnit(67));

        // After a successful decode the window closes, possibly after the click returns. Opening
        // it again gives an empty text field.
        QTRY_VERIFY(!w.commands.DecodeWindow());
        QCOMPARE(Open(w)->findChild<QLineEdit*>(u"Text1"_qs)->text(), QString());
    }

    // Answering No keeps the 30 records, their stamps, the selection, the bar's range and the log.
    // The window stays open with its text, and no message is shown on it.
    void NoToTheQuestionLeavesEverythingAndTheWindowOpen()
    {
        CommandsWindow w;
        test::AppendRecords(w.State(), TableKind::Obc, 30, test::PositionValue, u"2026-12-01 09:00:00"_qs);
        w.Window().Sink().SelectChannelAndShow(30);
        w.Window().Sink().LogLine(u"earlier line"_qs);
        w.answer = QMessageBox::No;
        SingleStringWindow* form = Open(w);
        Decode(form, RecordText());

        QCOMPARE(w.messages.size(), size_t{1});
        QCOMPARE(w.messages[0].text, u"Replace the 30 OBC records in the table with the decoded record?"_qs);
        QCOMPARE(w.State().tables.ObcCount, 30);
        QCOMPARE(w.State().tables.Record(TableKind::Obc, 1).Values[30], test::PositionValue(30, 1));
        QCOMPARE(w.State().tables.Record(TableKind::Obc, 1).RxTimestamp(), u"2026-12-01 09:00:00"_qs);
        QCOMPARE(w.State().SelectedChannel, 30);
        QCOMPARE(w.Window().Navigator().ScrollMaximum(), 30);
        QCOMPARE(w.Log(), u"earlier line"_qs);
        QCOMPARE(Control<QLabel>(*form, u"Message"_qs)->text(), QString());
        QCoreApplication::processEvents();
        QCOMPARE(w.commands.DecodeWindow(), form);
        QCOMPARE(Control<QLineEdit>(*form, u"Text1"_qs)->text(), RecordText());
    }

    // The press comes from the load's first batch, so it falls inside the load however fast the
    // machine reads.
    void DecodeDuringAFileReadIsRefusedAndTheFileKeepsEveryRecord()
    {
        QTemporaryDir folder;
        const QString file = test::WriteFile(folder, u"large.kss"_qs, test::Capture(3000, 3000));
        ProgramState reference;
        Feedback quiet;
        // A separate state read synchronously from the same file gives the values the background
        // read must still hold after the refused decode.
        ReadKissFile(file, reference, quiet);
        QCOMPARE(reference.tables.ObcCount, 3000);

        CommandsWindow w;
        w.answer = QMessageBox::Yes;
        SingleStringWindow* form = Open(w);
        Control<QLineEdit>(*form, u"Text1"_qs)->setText(RecordText());
        BackgroundLoad& load = w.shown.session.Load();
        bool pressed = false;
        bool pressedDuringRead = false;
        // std::exchange returns the old flag, so only the first stored batch clicks. It also
        // records whether the load was still running at that moment.
        QObject::connect(&load, &BackgroundLoad::BatchStored, form, [&] {
            if (std::exchange(pressed, true))
                return;
            pressedDuringRead = load.Running();
            QTest::mouseClick(Control<QPushButton>(*form, u"Command1"_qs), Qt::LeftButton);
        });
        QSignalSpy finished(&load, &BackgroundLoad::Finished);
        w.shown.session.ReadDroppedFile(file, w.Window().Sink());
        // Waits up to 60 seconds for the background read to finish.
        QVERIFY(finished.wait(60000));

        QVERIFY(pressedDuringRead);
        // The refusal goes to the status line, not to a question or a box, and all 3000 records of
        // each table stay as read.
        QCOMPARE(w.Status(), ReadInProgressRefusal.toString());
        QVERIFY(w.messages.empty());
        QCOMPARE(w.State().tables.ObcCount, 3000);
        QCOMPARE(w.State().tables.BeaconCount, 3000);
        for (int n : {1, 2, 1500, 3000})
            QCOMPARE(w.State().tables.Record(TableKind::Obc, n).Values,
                     reference.tables.Record(TableKind::Obc, n).Values);
        // The window stays open with its text, to be decoded once the read is over.
        QCOMPARE(w.commands.DecodeWindow(), form);
        QCOMPARE(Control<QLineEdit>(*form, u"Text1"_qs)->text(), RecordText());
    }

    void TextThatIsNoRecordLeavesEverythingAndTheWindowOpen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // A record is 92 bytes. The first 120 characters decode to 120 / 4 × 3 = 90 bytes, too
        // few, while 123 characters fail the multiple-of-4 check, and a '!' fails the alphabet
        // check.
        const QString shortText = u"The text does not hold a 92-byte record."_qs;
        QTest::newRow("empty") << QString() << shortText;
        QTest::newRow("too short") << RecordText().left(120) << shortText;
        QTest::newRow("bad length") << RecordText().left(123)
                                    << u"Length of Base64 encoded input string is not a multiple of 4."_qs;
        QTest::newRow("illegal character")
            << RecordText().replace(10, 1, u'!') << u"Illegal character in Base64 encoded data."_qs;
    }

    void TextThatIsNoRecordLeavesEverythingAndTheWindowOpen()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        CommandsWindow w;
        test::AppendRecords(w.State(), TableKind::Obc, 5, test::PositionValue);
        w.Window().Sink().LogLine(u"earlier line"_qs);
        w.answer = QMessageBox::Yes;
        SingleStringWindow* form = Open(w);
        Decode(form, text);
        // Refused before any question.
        QVERIFY(w.messages.empty());
        QCOMPARE(Control<QLabel>(*form, u"Message"_qs)->text(), message);
        QCOMPARE(w.State().tables.ObcCount, 5);
        QCOMPARE(w.State().tables.Record(TableKind::Obc, 1).Values[30], test::PositionValue(30, 1));
        QCOMPARE(w.Log(), u"earlier line"_qs);
        QCoreApplication::processEvents();
        QCOMPARE(w.commands.DecodeWindow(), form);
        QVERIFY(form->isVisible());
    }
};

}  // namespace skarvel

// Creates the application object and runs each private slot as a test; the .moc include serves the
// Q_OBJECT class in this .cpp file.
QTEST_MAIN(skarvel::SingleStringWindowTest)
#include "single_string_window_test.moc"
