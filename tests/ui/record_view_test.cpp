#include "ui/channel_chart.h"
#include "ui/record_navigator.h"
#include "ui/record_view.h"
#include "window_test_support.h"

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
    std::unique_ptr<test::ShownWindow> shown;
    MainWindow& Window() { return shown->window; }
    ProgramState& State() { return shown->window.State(); }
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
        QLocale::setDefault(QLocale::c());
    }

    void CatalogueCaptionsAndUnitsStandOnTheirPages()
    {
        auto* tabs = Control<QTabWidget>(Window(), u"SSTab1"_qs);
        for (int k = 0; k < ChannelCount; ++k) {
            QCOMPARE(Option(k)->text(), ChannelCaption(k));
            QCOMPARE(Control<QLabel>(Window(), u"Label1_%1"_qs.arg(k))->text(), ChannelUnit(k));
            QCOMPARE(Option(k)->parentWidget(), tabs->widget(ChannelTable(k) == TableKind::Beacon ? 0 : 1));
        }
        QCOMPARE(Control<QLabel>(Window(), u"Label1_46"_qs)->text(), u"m/s\u00B2"_qs);
        QVERIFY(Option(0)->isChecked());
        QVERIFY(Control<QProgressBar>(Window(), u"ProgressBar1"_qs)->isHidden());
        const QColor grey(192, 192, 192);
        QCOMPARE(Control<QLineEdit>(Window(), u"Text1_53"_qs)->palette().color(QPalette::Text), grey);
        QVERIFY(Control<QLineEdit>(Window(), u"Text1_58"_qs)->palette().color(QPalette::Text) != grey);
    }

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
        QLocale::setDefault(QLocale(locale));
        const TableKind table = ChannelTable(channel);
        State().tables.AppendRecord(table, {})->Values[channel] = value;
        Window().View().ShowRecord(1);
        QCOMPARE(ValueText(channel), expected);
    }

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
        HScroll1()->setValue(7);
        QCOMPARE(Text2(), u"#7 / 32767"_qs);
        for (int channel : {0, 29, 52, 65})
            QCOMPARE(ValueText(channel), u"0"_qs);
        for (int channel : {5, 30, 48, 57, 67})
            QCOMPARE(ValueText(channel), twoDecimalsZero);
        QCOMPARE(ValueText(64), u"Invalid"_qs);
        QCOMPARE(Label4(), u"RX Timestamp: "_qs);
    }

    void RecordNumberIndexesBothTablesAndTheStampComesFromObc()
    {
        test::AppendRecords(State(), TableKind::Beacon, 50, test::PositionValue, u"beacon stamp"_qs);
        test::AppendRecords(State(), TableKind::Obc, 10, test::PositionValue, u"2022-08-30 12:00:05.000 UTC"_qs);
        Option(3)->click();
        QCOMPARE(HScroll1()->maximum(), 50);
        HScroll1()->setValue(30);
        QCOMPARE(Text2(), u"#30 / 50"_qs);
        QCOMPARE(ValueText(3), u"30003"_qs);
        QCOMPARE(ValueText(30), u"0."_qs);
        QCOMPARE(Label4(), u"RX Timestamp: "_qs);
        HScroll1()->setValue(10);
        QCOMPARE(ValueText(30), u"10030."_qs);
        QCOMPARE(Label4(), u"RX Timestamp: 2022-08-30 12:00:05.000 UTC"_qs);
    }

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
        Window().View().ShowRecord(0);
        QCOMPARE(ValueText(0), QString());
        QCOMPARE(Label4(), QString());
    }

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
            const QColor background = Control<QLineEdit>(Window(), u"Text1_%1"_qs.arg(k))->palette().color(QPalette::Base);
            QCOMPARE(background, k == 2 ? QColor(255, 255, 192) : QColor(Qt::white));
        }
        QCOMPARE(HScroll1()->maximum(), 120);
        QCOMPARE(Text2(), u"#1 / 120"_qs);
    }

    void ChartLeavesRecordOneShownWhileTheScrollBarKeepsItsPlace()
    {
        test::AppendRecords(State(), TableKind::Beacon, 20, test::PositionValue);
        Option(1)->click();
        HScroll1()->setValue(5);
        QCOMPARE(ValueText(7), u"5007"_qs);
        Option(7)->click();
        QCOMPARE(HScroll1()->value(), 5);
        QCOMPARE(Text2(), u"#5 / 20"_qs);
        QCOMPARE(ValueText(7), u"1007"_qs);
        HScroll1()->setValue(6);
        QCOMPARE(ValueText(7), u"6007"_qs);
    }

    void NoChartForTheChoiceShowsTheScrollBarsRecord()
    {
        test::AppendRecords(State(), TableKind::Beacon, 20, test::PositionValue);
        HScroll1()->setValue(5);
        Window().Navigator().ChannelClicked(2, true);
        QCOMPARE(ValueText(2), u"5002"_qs);
    }

    void SelectChannelAndShowMarksTheButtonAndDrawsIt()
    {
        test::AppendRecords(State(), TableKind::Beacon, 4, test::PositionValue);
        Window().SelectChannelAndShow(1);
        QVERIFY(Option(1)->isChecked());
        QVERIFY(!Option(0)->isChecked());
        QCOMPARE(Window().Chart().SeriesChannels(), QVector<int>{1});
        QCOMPARE(Text2(), u"#1 / 4"_qs);
    }

    void AppendSetsTheScrollMaximumOfTheTableAppendedTo()
    {
        test::AppendRecords(State(), TableKind::Beacon, 9, test::PositionValue);
        Window().RecordAppended(TableKind::Beacon, 9);
        QCOMPARE(HScroll1()->maximum(), 9);
        HScroll1()->setValue(9);
        Window().RecordAppended(TableKind::Obc, 4);
        QCOMPARE(HScroll1()->value(), 4);
        QCOMPARE(Text2(), u"#4 / 4"_qs);
    }

    void SinkReachesLogStatusCounterAndAddressLine()
    {
        auto* log = Control<QPlainTextEdit>(Window(), u"Text5"_qs);
        Window().LogLine(u"kiss frames: 3"_qs);
        Window().LogLine(u"86A2|"_qs);
        QCoreApplication::processEvents();
        QCOMPARE(log->toPlainText(), u"kiss frames: 3\n86A2|"_qs);
        Window().LogLine(u"dropped with the pane"_qs);
        Window().ClearLog();
        Window().LogLine(u"after"_qs);
        Window().ProcessEvents();
        QCOMPARE(log->toPlainText(), u"after"_qs);
        Window().SetStatus(u"OLE File: a.kss"_qs);
        QCOMPARE(Control<QLineEdit>(Window(), u"Text4"_qs)->text(), u"OLE File: a.kss"_qs);
        Window().SetCounterText(u"17"_qs);
        QCOMPARE(Text2(), u"17"_qs);
        Window().ShowAddressLine(u"QX7KVN-15->CQ"_qs);
        QCOMPARE(Control<QLabel>(Window(), u"Label5"_qs)->text(), u"QX7KVN-15->CQ"_qs);
        Window().SetProgressVisible(true);
        Window().SetProgressMaximum(10);
        Window().SetProgressValue(4);
        auto* progress = Control<QProgressBar>(Window(), u"ProgressBar1"_qs);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->value(), 4);
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::RecordViewTest)
#include "record_view_test.moc"
