/*
 * Tests the record view, the scroll bar HScroll1 and the option buttons Option1_k by driving a
 * freshly shown window and reading its widgets back by object name. Each test fills the tables
 * through State().tables or test::AppendRecords. It then acts through a scroll value, a button
 * click, View().ShowRecord or a Sink call, and compares the value boxes, the counter Text2, the
 * stamp Label4, the chart and the highlight. The window is built in init and destroyed in cleanup,
 * so no test sees another's records. Because several tests change the default QLocale, cleanup
 * puts it back to C.
 */
#include "ui/record_view.h"
#include "ui/channel_chart.h"
#include "ui/record_navigator.h"
#include "ui/value_box.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace skarvel {

using test::Control;

// The record view, the scroll bar's Change handler and the option buttons' Click handler.
class RecordViewTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init before every test function and reset by cleanup, so each test starts with
    // empty tables and channel 0 selected.
    std::unique_ptr<test::ShownWindow> shown;
    MainWindow& Window() { return shown->window; }
    ProgramState& State() { return shown->window.State(); }
    // Value box of one channel, named Text1_<channel>; the channel runs from 0 to ChannelCount -
    // 1.
    QString ValueText(int channel) { return Control<QLineEdit>(Window(), u"Text1_%1"_qs.arg(channel))->text(); }
    QString Text2() { return Control<QLineEdit>(Window(), u"Text2"_qs)->text(); }
    QString Label4() { return Control<QLabel>(Window(), u"Label4"_qs)->text(); }
    QScrollBar* HScroll1() { return Control<QScrollBar>(Window(), u"HScroll1"_qs); }
    QRadioButton* Option(int k) { return Control<QRadioButton>(Window(), u"Option1_%1"_qs.arg(k)); }

private slots:
    void init() { shown = std::make_unique<test::ShownWindow>(); }
    void cleanup()
    {
        shown.reset();
        // Number formatting in the view follows the default locale, so leaving a German default
        // set would change the texts expected by the next test.
        QLocale::setDefault(QLocale::c());
    }

    // For every channel, the button caption and unit label come from the catalogue, and the button
    // sits on tab page 0 for a Beacon channel and on page 1 otherwise.
    void CatalogueCaptionsAndUnitsStandOnTheirPages()
    {
        auto* tabs = Control<QTabWidget>(Window(), u"SSTab1"_qs);
        for (int k = 0; k < ChannelCount; ++k) {
            QCOMPARE(Option(k)->text(), ChannelCaption(k));
            QCOMPARE(Control<QLabel>(Window(), u"Label1_%1"_qs.arg(k))->text(), ChannelUnit(k));
            QVERIFY(tabs->widget(ChannelTable(k) == TableKind::Beacon ? 0 : 1)->isAncestorOf(Option(k)));
        }
        // Channel 46's unit is spelled with a superscript two (U+00B2), not a plain 2.
        QCOMPARE(Control<QLabel>(Window(), u"Label1_46"_qs)->text(), u"m/s\u00B2"_qs);
        QVERIFY(Option(0)->isChecked());
        QVERIFY(Control<QProgressBar>(Window(), u"ProgressBar1"_qs)->isHidden());
        // Box 53 draws its text in this grey and box 58 does not, so the colour is set per box
        // rather than for every box.
        const QColor grey(192, 192, 192);
        QCOMPARE(Control<QLineEdit>(Window(), u"Text1_53"_qs)->palette().color(QPalette::Text), grey);
        QVERIFY(Control<QLineEdit>(Window(), u"Text1_58"_qs)->palette().color(QPalette::Text) != grey);
    }

    // Each row gives a locale, a channel, the value stored in record 1 and the text expected, so
    // the format follows the channel. For example, 21.456 on channel 5 rounds to "21.46", 21 on
    // channel 48 keeps a bare "21.", and German writes "21,". Channel 64 turns quality 4 into
    // "Real Time Kinematic" and 8 into "Simulation Mode".
    void ShowRecordFormats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("channel");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        const struct {
            const char* name;
            const char* locale;
            int channel;
            double value;
            const char* expected;
        } rows[] = {
            {"general, whole", "en_US", 0, 12, "12"},
            {"general, fraction, English", "en_US", 29, 3.5, "3.5"},
            {"general, fraction, German", "de_DE", 29, 3.5, "3,5"},
            {"general, exponent", "de_DE", 65, 0.00001, "1E-05"},
            {"general, beacon counter", "en_US", 28, 123456789, "123456789"},
            {"two decimals, rounded, English", "en_US", 5, 21.456, "21.46"},
            {"two decimals, rounded, German", "de_DE", 67, 21.456, "21,46"},
            {"two decimals, one digit", "en_US", 30, 21.5, "21.5"},
            {"two decimals, whole keeps the point", "en_US", 48, 21, "21."},
            {"two decimals, whole keeps the comma", "de_DE", 53, 21, "21,"},
            {"fix quality", "de_DE", 64, 4, "Real Time Kinematic"},
            {"fix quality, last", "en_US", 64, 8, "Simulation Mode"},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.locale) << row.channel << row.value
                                    << QString::fromLatin1(row.expected);
    }

    void ShowRecordFormats()
    {
        QFETCH(QString, locale);
        QFETCH(int, channel);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // Set before ShowRecord, because the texts are formatted when the record is shown.
        QLocale::setDefault(QLocale(locale));
        const TableKind table = ChannelTable(channel);
        // Appends record 1 of the channel's table and sets only that channel; every other value of
        // the new record is left as AppendRecord made it.
        State().tables.AppendRecord(table, {})->Values[channel] = value;
        Window().View().ShowRecord(1);
        QCOMPARE(ValueText(channel), expected);
    }

    // A never-written record shows "0" on general channels, a zero with the locale's decimal sign
    // on two-decimal channels, "Invalid" for fix quality and a stamp label with no time.
    void NeverWrittenRecordShowsZerosInvalidAndABareStamp_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("twoDecimalsZero");
        QTest::newRow("English") << u"en_US"_qs << u"0."_qs;
        QTest::newRow("German") << u"de_DE"_qs << u"0,"_qs;
    }

    void NeverWrittenRecordShowsZerosInvalidAndABareStamp()
    {
        QFETCH(QString, locale);
        QFETCH(QString, twoDecimalsZero);
        QLocale::setDefault(QLocale(locale));
        // With empty tables the bar still reaches 7, and the counter shows 32767 as its top: "#7 /
        // 32767".
        HScroll1()->setValue(7);
        QCOMPARE(Text2(), u"#7 / 32767"_qs);
        for (int channel : {0, 29, 52, 65})
            QCOMPARE(ValueText(channel), u"0"_qs);
        for (int channel : {5, 30, 48, 57, 67})
            QCOMPARE(ValueText(channel), twoDecimalsZero);
        QCOMPARE(ValueText(64), u"Invalid"_qs);
        QCOMPARE(Label4(), u"RX Timestamp: "_qs);
    }

    // 50 beacon records and 10 OBC records share one position. The expected texts follow position
    // × 1000 + channel, so position 30 gives 30003 on channel 3. Channel 30 shows "0." there
    // because OBC record 30 was never written.
    void RecordNumberIndexesBothTablesAndTheStampComesFromTheSelectedChannelsTable()
    {
        test::AppendRecords(State(), TableKind::Beacon, 50, test::PositionValue, u"2022-08-30 12:00:01"_qs);
        test::AppendRecords(State(), TableKind::Obc, 10, test::PositionValue, u"2022-08-30 12:00:05.000 UTC"_qs);
        Option(3)->click();
        // Channel 3 belongs to the Beacon table, so the bar's maximum is that table's count, 50,
        // not 10.
        QCOMPARE(HScroll1()->maximum(), 50);
        HScroll1()->setValue(30);
        QCOMPARE(Text2(), u"#30 / 50"_qs);
        QCOMPARE(ValueText(3), u"30003"_qs);
        QCOMPARE(ValueText(30), u"0."_qs);
        QCOMPARE(Label4(), u"RX Timestamp: 2022-08-30 12:00:01"_qs);
        HScroll1()->setValue(10);
        // Position 10 is within both tables, so the OBC box now shows 10 × 1000 + 30 as "10030.".
        QCOMPARE(ValueText(30), u"10030."_qs);
        QCOMPARE(Label4(), u"RX Timestamp: 2022-08-30 12:00:01"_qs);
        Option(30)->click();
        // Selecting an OBC channel moves the stamp to the OBC table, whose stamps carry
        // milliseconds and "UTC".
        QCOMPARE(Label4(), u"RX Timestamp: 2022-08-30 12:00:05.000 UTC"_qs);
    }

    void BeaconsAloneShowTheirTimeStamp()
    {
        test::AppendRecords(State(), TableKind::Beacon, 3, test::PositionValue, u"2022-08-30 12:00:01"_qs);
        // Only the Beacon table holds records here, and its stamp still reaches Label4.
        Window().Sink().SelectChannelAndShow(1);
        QCOMPARE(Label4(), u"RX Timestamp: 2022-08-30 12:00:01"_qs);
    }

    // Records 2 to 4 hold 9, -1 and 2.5, all outside the words. Showing them leaves the box at
    // record 1's "GPS fix" instead of writing a new text.
    void FixQualityOutsideTheWordsKeepsTheBox()
    {
        for (double quality : {1.0, 9.0, -1.0, 2.5})
            State().tables.AppendRecord(TableKind::Obc, {})->Values[64] = quality;
        for (int n = 1; n <= 4; ++n) {
            Window().View().ShowRecord(n);
            QCOMPARE(ValueText(64), u"GPS fix"_qs);
        }
    }

    void RecordZeroShowsNothing()
    {
        State().tables.AppendRecord(TableKind::Beacon, {})->Values[0] = 5;
        // Record 0 clears the box and the stamp rather than showing any table row.
        Window().View().ShowRecord(0);
        QCOMPARE(ValueText(0), QString());
        QCOMPARE(Label4(), QString());
    }

    // Channel 40 is on the empty OBC table. The bar's maximum drops to 0 and the counter reads "#1
    // / 0", while the boxes keep their last texts (1002 from beacon record 1).
    void EmptyTableWritesTheCounterAndLeavesTheBoxes()
    {
        test::AppendRecords(State(), TableKind::Beacon, 3, test::PositionValue);
        Option(2)->click();
        QCOMPARE(ValueText(2), u"1002"_qs);
        Option(40)->click();
        QCOMPARE(Window().Navigator().ScrollMaximum(), 0);
        QCOMPARE(Text2(), u"#1 / 0"_qs);
        QCOMPARE(ValueText(2), u"1002"_qs);
    }

    // A click unchecks the other buttons and stores the channel in State().SelectedChannel. It
    // writes "caption (unit)" into the Frame1 title and sets the bar's maximum to the count of
    // that channel's table: 7 for OBC channel 45, 120 for beacon channel 2.
    void ClickSelectsHighlightsCaptionsAndSetsTheRange()
    {
        test::AppendRecords(State(), TableKind::Beacon, 120, test::PositionValue);
        test::AppendRecords(State(), TableKind::Obc, 7, test::PositionValue);
        Option(45)->click();
        QVERIFY(!Option(0)->isChecked());
        QCOMPARE(State().SelectedChannel, 45);
        QCOMPARE(Control<QGroupBox>(Window(), u"Frame1"_qs)->title(), u"Gyro MPU Z (deg/s)"_qs);
        QCOMPARE(HScroll1()->maximum(), 7);

        Option(2)->click();
        QCOMPARE(State().SelectedChannel, 2);
        QCOMPARE(Control<QGroupBox>(Window(), u"Frame1"_qs)->title(), u"Reset Counter"_qs);
        for (int k = 0; k < ChannelCount; ++k) {
            QCOMPARE(Option(k)->isChecked(), k == 2);
            const QColor background =
                Control<QLineEdit>(Window(), u"Text1_%1"_qs.arg(k))->palette().color(QPalette::Base);
            // Only the selected channel's box gets the pale yellow background; every other box is
            // white.
            QCOMPARE(background, k == 2 ? QColor(255, 255, 192) : QColor(Qt::white));
        }
        QCOMPARE(HScroll1()->maximum(), 120);
        QCOMPARE(Text2(), u"#1 / 120"_qs);
    }

    // Choosing a channel moves the bar back to record 1 even after scrolling to 5, and later
    // scrolling still updates the boxes.
    void ChartShowsRecordOneAndTheScrollBarFollows()
    {
        test::AppendRecords(State(), TableKind::Beacon, 20, test::PositionValue);
        Option(1)->click();
        HScroll1()->setValue(5);
        QCOMPARE(ValueText(7), u"5007"_qs);
        Option(7)->click();
        QCOMPARE(HScroll1()->value(), 1);
        QCOMPARE(Text2(), u"#1 / 20"_qs);
        QCOMPARE(ValueText(7), u"1007"_qs);
        HScroll1()->setValue(6);
        QCOMPARE(ValueText(7), u"6007"_qs);
    }

    // After each command in turn, test::OtherRecordShown must return an empty text. Any text it
    // returns becomes the failure message, prefixed with the command's name.
    void EveryCommandLeavesOneRecordShown()
    {
        // Fix-quality values within its words, so every box shows its record's text.
        const auto value = [](int channel, int position) {
            // position % 9 keeps the quality within 0 to 8, so no box falls back to an older text.
            return channel == 64 ? position % 9 : test::PositionValue(channel, position);
        };
        // One record per call, so each record gets its own stamp second, padded to two digits (01
        // to 20); the OBC records get 01 to 10 in the same way.
        for (int i = 1; i <= 20; ++i)
            test::AppendRecords(State(), TableKind::Beacon, 1, value,
                                u"2022-08-30 12:00:%1"_qs.arg(i, 2, 10, QChar(u'0')));
        for (int i = 1; i <= 10; ++i)
            test::AppendRecords(State(), TableKind::Obc, 1, value,
                                u"2022-08-30 13:00:%1.000 UTC"_qs.arg(i, 2, 10, QChar(u'0')));
        const auto shiftClick = [](QRadioButton* option) {
            // Clicks at x = 6 and mid-height, a point inside the button, with Shift held.
            QTest::mouseClick(option, Qt::LeftButton, Qt::ShiftModifier, QPoint(6, option->height() / 2));
        };
        const auto rightClick = [](QRadioButton* option) {
            QTest::mouseClick(option, Qt::RightButton, {}, QPoint(6, option->height() / 2));
        };
        const std::pair<const char*, std::function<void()>> commands[] = {
            {"choose a beacon channel", [&] { Option(7)->click(); }},
            {"scroll", [&] { HScroll1()->setValue(5); }},
            {"choose an OBC channel", [&] { Option(35)->click(); }},
            {"scroll again", [&] { HScroll1()->setValue(8); }},
            {"combined chart with Shift", [&] { shiftClick(Option(36)); }},
            {"scroll before a choice without chart", [&] { HScroll1()->setValue(4); }},
            {"right button on a channel without group", [&] { rightClick(Option(2)); }},
            {"bars or lines", [&] { Control<QCheckBox>(Window(), u"Check1"_qs)->click(); }},
            {"scroll beyond the other table", [&] { HScroll1()->setValue(15); }},
            {"an OBC record appended, as a live frame does",
             [&] {
                 test::AppendRecords(State(), TableKind::Obc, 1, value, u"2022-08-30 13:01:00.000 UTC"_qs);
                 // Tells the sink that OBC records up to the new count are complete and then
                 // reselects the channel, in the same order as a live frame.
                 Window().Sink().RecordsComplete(TableKind::Obc, State().tables.ObcCount, State().tables.ObcCount);
                 Window().Sink().SelectChannelAndShow(State().SelectedChannel);
             }},
            {"the end of a read", [&] { Window().Sink().SelectChannelAndShow(1); }},
        };
        for (const auto& [name, command] : commands) {
            command();
            const QString problem = test::OtherRecordShown(Window());
            QVERIFY2(problem.isEmpty(), qPrintable(QString::fromLatin1(name) + u": "_qs + problem));
        }
    }

    // The whole long text is kept and also set as the tooltip. The cursor is left at 0, so the
    // start of the text is what the box shows.
    void StatusLineShowsTheStartOfALongText()
    {
        auto* statusLine = Control<QLineEdit>(Window(), u"Text4"_qs);
        const QString text =
            u"145 bytes could not be added to "_qs + QString(300, u'x') + u": No space left on device"_qs;
        Window().Sink().SetStatus(text);
        QCOMPARE(statusLine->text(), text);
        QCOMPARE(statusLine->cursorPosition(), 0);
        QCOMPARE(statusLine->toolTip(), text);
    }

    void PositionAndValueBoxesShowTheirWholeTexts()
    {
        auto* position = Control<QLineEdit>(Window(), u"Text2"_qs);
        Window().Sink().SetCounterText(u"#32767 / 32767"_qs);
        // The widest counter, "#32767 / 32767", must fit the pixel room of Text2.
        QVERIFY(position->fontMetrics().horizontalAdvance(position->text()) <= TextRoom(position));

        const QFont designFont = Control<QLineEdit>(Window(), u"Text1_0"_qs)->font();
        auto beacon = State().tables.AppendRecord(TableKind::Beacon, {});
        auto obc = State().tables.AppendRecord(TableKind::Obc, {});
        for (int k = 0; k < ChannelCount; ++k) {
            // The widest texts the decoders give: ten-digit counts, negative readings with
            // two decimals; a beacon field may hold any number at all.
            double& value = (ChannelTable(k) == TableKind::Beacon ? beacon : obc)->Values[k];
            // The values cycle by k % 3 through a ten-digit count, a negative two-decimal reading
            // and a tiny negative number with an exponent.
            value = k % 3 == 0 ? 4294967295.0 : k % 3 == 1 ? -22753.82 : -1.23456789012345e-300;
        }
        obc->Values[64] = 4;  // "Real Time Kinematic"
        Window().View().ShowRecord(1);
        for (int k = 0; k < ChannelCount; ++k) {
            auto* box = Control<QLineEdit>(Window(), u"Text1_%1"_qs.arg(k));
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= TextRoom(box), qPrintable(box->text()));
            QCOMPARE(box->cursorPosition(), 0);
            // Texts of ten characters or fewer must keep the design font; only longer ones may be
            // shown in another font to fit.
            if (box->text().size() <= 10)
                QVERIFY2(box->font() == designFont, qPrintable(box->text()));
        }
        // A short text later gets the box's own font back.
        beacon->Values[0] = 1;
        Window().View().ShowRecord(1);
        QCOMPARE(Control<QLineEdit>(Window(), u"Text1_0"_qs)->font(), designFont);
    }

    void NoChartForTheChoiceShowsTheScrollBarsRecord()
    {
        test::AppendRecords(State(), TableKind::Beacon, 20, test::PositionValue);
        HScroll1()->setValue(5);
        // The click on channel 2 leaves the bar's record 5 in the boxes, so channel 2 reads 5002.
        Window().Navigator().ChannelClicked(2, true);
        QCOMPARE(ValueText(2), u"5002"_qs);
    }

    void SelectChannelAndShowMarksTheButtonAndDrawsIt()
    {
        test::AppendRecords(State(), TableKind::Beacon, 4, test::PositionValue);
        Window().Sink().SelectChannelAndShow(1);
        QVERIFY(Option(1)->isChecked());
        QVERIFY(!Option(0)->isChecked());
        // The chart draws exactly one series, for channel 1.
        QCOMPARE(Window().Chart().SeriesChannels(), QVector<int>{1});
        QCOMPARE(Text2(), u"#1 / 4"_qs);
    }

    void AppendSetsTheScrollMaximumOfTheTableAppendedTo()
    {
        test::AppendRecords(State(), TableKind::Beacon, 9, test::PositionValue);
        Window().Sink().RecordsComplete(TableKind::Beacon, 9, 9);
        QCOMPARE(HScroll1()->maximum(), 9);
        HScroll1()->setValue(9);
        // Completing 4 OBC records lowers the bar's maximum to 4, which pulls the value down from
        // 9 to 4, and the counter follows.
        Window().Sink().RecordsComplete(TableKind::Obc, 4, 4);
        QCOMPARE(HScroll1()->value(), 4);
        QCOMPARE(Text2(), u"#4 / 4"_qs);
    }

    void SinkReachesLogStatusCounterAndAddressLine()
    {
        Window().Sink().LogLine(u"kiss frames: 3"_qs);
        Window().Sink().LogLine(u"86A2|"_qs);
        // Log lines reach the pane only after pending events run, so the pane is read after
        // processEvents.
        QCoreApplication::processEvents();
        QCOMPARE(test::LogPaneText(Window()), u"kiss frames: 3\n86A2|"_qs);
        Window().Sink().LogLine(u"dropped with the pane"_qs);
        // A line still queued when the log is cleared is dropped along with the pane's contents.
        Window().ClearLog();
        Window().Sink().LogLine(u"after"_qs);
        QCoreApplication::processEvents();
        QCOMPARE(test::LogPaneText(Window()), u"after"_qs);
        Window().Sink().SetStatus(u"OLE File: a.kss"_qs);
        QCOMPARE(Control<QLineEdit>(Window(), u"Text4"_qs)->text(), u"OLE File: a.kss"_qs);
        Window().Sink().SetCounterText(u"17"_qs);
        QCOMPARE(Text2(), u"17"_qs);
        Window().Sink().ShowAddressLine(u"QX7KVN-15->CQ"_qs);
        QCOMPARE(Control<QLabel>(Window(), u"Label5"_qs)->text(), u"QX7KVN-15->CQ"_qs);
        Window().Sink().SetProgressVisible(true);
        Window().Sink().SetProgressMaximum(10);
        Window().Sink().SetProgressValue(4);
        auto* progress = Control<QProgressBar>(Window(), u"ProgressBar1"_qs);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->value(), 4);
    }
};

}  // namespace skarvel

// Creates the application object and runs each private slot as a test; the .moc include is needed
// because Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(skarvel::RecordViewTest)
#include "record_view_test.moc"
