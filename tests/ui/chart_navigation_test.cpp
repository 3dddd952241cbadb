#include "core/program_state.h"
#include "live/kiss_stream.h"
#include "live/live_frame.h"
#include "session/input_kinds.h"
#include "ui/category_ticker.h"
#include "ui/channel_chart.h"
#include "ui/chart_frame.h"
#include "ui/chart_interaction.h"
#include "ui/time_ticker.h"

#include "capture_encoding.h"
#include "commands_test_support.h"
#include "support/fixed_clock.h"
#include "support/test_frames.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QRadioButton>
#include <QScrollBar>

#include <qcustomplot.h>

#include <memory>

namespace skarvel {

using test::Control;

// Moving between records: the chart's labels and time axis, the marker, clicks and keys on
// the chart and the scroll bar, Ctrl+G, and following the live stream.
class ChartNavigationTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::CommandsWindow> shown;
    QTemporaryDir folder;

    MainWindow& Window() { return shown->Window(); }
    ChannelChart& Chart() { return Window().Chart(); }
    QCustomPlot* Plot() { return Control<QCustomPlot>(Window(), u"MSChart1"_qs); }
    QScrollBar* ScrollBar() { return Control<QScrollBar>(Window(), u"HScroll1"_qs); }
    QCheckBox* Box(const QString& name) { return Control<QCheckBox>(Window(), name); }
    ChartInteraction* Interaction() { return Plot()->findChild<ChartInteraction*>(); }

    void Read(const QByteArray& capture)
    {
        const QString path = test::WriteFile(folder, u"capture.kss"_qs, capture);
        shown->shown.session.ReadFile(path, InputKind::KissCapture, Window().Sink());
    }

    // Where a record of the chart's first series is drawn: at its key, halfway up its value,
    // inside its bar and on its line.
    QPoint DrawnAt(int row)
    {
        const double key = Chart().OnTimeAxis() ? static_cast<double>(Chart().TimeOf(row)) / 1000.0 : row;
        const double value = Chart().StoredValue(0, row);
        return {qRound(Plot()->xAxis->coordToPixel(key)), qRound(Plot()->yAxis->coordToPixel(value / 2))};
    }

    // Beacons numbered by their position, so the chart and the value box tell records apart.
    void AppendBeacons(int count)
    {
        test::AppendRecords(Window().State(), TableKind::Beacon, count, test::PositionValue,
                            u"2022-08-30 12:00:00.000 UTC"_qs);
        Window().Sink().SelectChannelAndShow(0);
    }

    // Hands beacon frames to the live reception as one socket read.
    void ReceiveLive(LiveReception& reception, int frames)
    {
        AssembledFrames read;
        for (int i = 0; i < frames; ++i)
            read.frames << capturegen::KissDataFrame(test::PassBeaconFrame(i));
        reception.HandleRead(read);
    }

    // Beacon frames received one by one, ten seconds apart.
    void ReceiveLiveEveryTenSeconds(LiveReception& reception, test::FixedClock& clock, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            clock.Set(liveTime_);
            liveTime_ = liveTime_.addSecs(10);
            ReceiveLive(reception, 1);
        }
    }

    double KeyOf(int row) { return Chart().OnTimeAxis() ? static_cast<double>(Chart().TimeOf(row)) / 1000.0 : row; }

    // Where the line of the chart's first series passes through a record, once laid out.
    QPointF OnTheLine(int row)
    {
        return {Plot()->xAxis->coordToPixel(KeyOf(row)), Plot()->yAxis->coordToPixel(Chart().StoredValue(0, row))};
    }

    // Whether the chart as drawn has the colour of its first series within two pixels of a point.
    bool DrawnNear(const QPointF& point)
    {
        const QImage image = Plot()->toPixmap().toImage();
        const QColor line = Plot()->plottable(0)->pen().color();
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor pixel = image.pixelColor(qRound(point.x()) + dx, qRound(point.y()) + dy);
                if (std::abs(pixel.red() - line.red()) + std::abs(pixel.green() - line.green())
                        + std::abs(pixel.blue() - line.blue())
                    < 60)
                    return true;
            }
        }
        return false;
    }

    QDateTime liveTime_ = test::Utc(2022, 8, 30, 12, 0, 0, 500);

private slots:
    void init()
    {
        shown = std::make_unique<test::CommandsWindow>();
        liveTime_ = test::Utc(2022, 8, 30, 12, 0, 0, 500);
    }
    void cleanup()
    {
        shown.reset();
        QLocale::setDefault(QLocale::c());
    }

    // The record's time stamp text differs by locale and stamp kind; the label is the time
    // of day of the reception time in every case.
    void LabelsShowTheTimeOfDay_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("stamp");
        const QDateTime received = test::Utc(2022, 8, 30, 12, 0, 20, 273);
        for (const char* locale : {"en_US", "de_DE", "C"}) {
            QTest::addRow("%s, 8-byte stamp", locale)
                << QString::fromLatin1(locale) << capturegen::KissBinaryStampFrame(received.toMSecsSinceEpoch());
            QTest::addRow("%s, text stamp", locale)
                << QString::fromLatin1(locale) << capturegen::KissTextStampFrame(received);
        }
    }

    void LabelsShowTheTimeOfDay()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, stamp);
        QLocale::setDefault(QLocale(locale));
        Read(stamp + capturegen::KissDataFrame(test::PassBeaconFrame()));
        Chart().ChartOneChannel(0);
        QCOMPARE(Chart().Ticker().Labels(), QVector<QString>{u"12:00:20"_qs});
    }

    // A label shows the time down to the unit of its tick's step, and the date above it where
    // the range spans days.
    void TimeLabelsFollowTheTickStep_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("half seconds") << 3.0 << QStringList{u"12:00:00.000"_qs, u"12:00:00.500"_qs, u"12:00:01.000"_qs};
        QTest::newRow("15 s") << 100.0 << QStringList{u"12:00:00"_qs, u"12:00:15"_qs, u"12:00:30"_qs};
        QTest::newRow("150 s") << 720.0 << QStringList{u"12:00:00"_qs, u"12:02:30"_qs, u"12:05:00"_qs};
        QTest::newRow("5 minutes") << 1500.0 << QStringList{u"12:00"_qs, u"12:05"_qs, u"12:10"_qs};
        QTest::newRow("an hour") << 20000.0 << QStringList{u"12:00"_qs, u"13:00"_qs, u"14:00"_qs};
        QTest::newRow("6 hours over two days")
            << 172800.0 << QStringList{u"2022-08-30\n12:00"_qs, u"2022-08-30\n18:00"_qs, u"2022-08-31\n00:00"_qs};
        QTest::newRow("a day") << 432000.0 << QStringList{u"2022-08-31"_qs, u"2022-09-01"_qs, u"2022-09-02"_qs};
    }

    void TimeLabelsFollowTheTickStep()
    {
        QFETCH(double, seconds);
        QFETCH(QStringList, labels);
        const double start = static_cast<double>(test::Utc(2022, 8, 30, 12, 0, 0, 0).toMSecsSinceEpoch()) / 1000.0;
        const QCPRange range(start, start + seconds);
        TimeTicker ticker;
        QVector<double> ticks;
        QVector<QString> tickLabels;
        ticker.generate(range, QLocale::c(), u'g', 6, ticks, nullptr, &tickLabels);
        QStringList inRange;
        for (qsizetype i = 0; i < ticks.size() && inRange.size() < labels.size(); ++i) {
            if (range.contains(ticks[i]))
                inRange << tickLabels[i];
        }
        QCOMPARE(inRange, labels);
    }

    // On the time axis the line breaks where a gap far longer than the records' usual distance
    // lies between two passes.
    void LinesBreakBetweenPasses()
    {
        const auto laterPass = capturegen::SimulatePass({6, 6, test::Utc(2022, 8, 30, 12, 30, 0, 0), 10000});
        Read(test::Capture(6, 6) + capturegen::KissCapture(laterPass));
        Window().Sink().SelectChannelAndShow(0);
        Box(u"Check1"_qs)->click();
        Window().ChartArea().ChooseTimeAxis(true);
        QVERIFY(Chart().OnTimeAxis());
        QVERIFY(qobject_cast<QCPGraph*>(Plot()->plottable(0)));
        Plot()->replot();
        QVERIFY(DrawnNear((OnTheLine(1) + OnTheLine(2)) / 2));
        QVERIFY(DrawnNear((OnTheLine(11) + OnTheLine(12)) / 2));
        QVERIFY(!DrawnNear((OnTheLine(6) + OnTheLine(7)) / 2));
    }

    // A record with no neighbour to join is a dot.
    void ALoneRecordIsADot()
    {
        Read(test::Capture(1, 0));
        Window().Sink().SelectChannelAndShow(0);
        Box(u"Check1"_qs)->click();
        QVERIFY(qobject_cast<QCPGraph*>(Plot()->plottable(0)));
        for (const bool timeAxis : {false, true}) {
            Window().ChartArea().ChooseTimeAxis(timeAxis);
            QCOMPARE(Chart().OnTimeAxis(), timeAxis);
            Plot()->replot();
            QVERIFY(DrawnNear(OnTheLine(1)));
        }
    }

    void TimeAxisKeepsTheDayBetweenTwoPasses()
    {
        const auto secondDay = capturegen::SimulatePass({3, 3, test::Utc(2022, 8, 31, 12, 0, 0, 0), 10000});
        Read(test::Capture(3, 3) + capturegen::KissCapture(secondDay));
        Window().Sink().SelectChannelAndShow(0);
        Box(u"TimeAxis"_qs)->click();
        QVERIFY(Chart().OnTimeAxis());
        QCOMPARE(Chart().Rows(), 6);

        // Records stand at their seconds since 1970, a day between the passes.
        const auto keyOf = [this](int row) { return Plot()->plottable(0)->interface1D()->dataMainKey(row - 1); };
        QCOMPARE(keyOf(1), static_cast<double>(Chart().TimeOf(1)) / 1000.0);
        QVERIFY(keyOf(4) - keyOf(3) > 86000 && keyOf(4) - keyOf(3) < 86400);
        QVERIFY(Plot()->xAxis->range().contains(keyOf(1)) && Plot()->xAxis->range().contains(keyOf(6)));

        // Across two days the ticks name the date, and hover the full time of a record.
        Plot()->replot();
        QVERIFY(std::any_of(Plot()->xAxis->tickVectorLabels().cbegin(), Plot()->xAxis->tickVectorLabels().cend(),
                            [](const QString& label) { return label.startsWith(u"2022-08-3"_qs); }));
        // At a day's scale the records of a pass share a few pixels; hover names one of them.
        const QPoint lastAt(DrawnAt(6).x(), Plot()->axisRect()->center().y());
        const int hovered = Interaction()->RecordAt(lastAt);
        QVERIFY2(hovered >= 4 && hovered <= 6, qPrintable(QString::number(hovered)));
        const QString stamp = Window().State().tables.Record(TableKind::Beacon, hovered).RxTimestamp();
        QVERIFY(stamp.startsWith(u"2022-08-31 12:00"_qs));
        QVERIFY2(Interaction()->HoverText(lastAt).contains(stamp), qPrintable(Interaction()->HoverText(lastAt)));
        // Between the passes no record answers the mouse.
        const int middle = (DrawnAt(3).x() + DrawnAt(4).x()) / 2;
        QCOMPARE(Interaction()->RecordAt({middle, lastAt.y()}), 0);

        // Back on the record axis, the records stand side by side.
        Box(u"TimeAxis"_qs)->click();
        QVERIFY(!Chart().OnTimeAxis());
        QCOMPARE(Plot()->xAxis->range(), QCPRange(0.5, 6.5));
    }

    void RecordsOfNoKnownTimeStayOnTheRecordAxis()
    {
        AppendBeacons(3);
        Box(u"TimeAxis"_qs)->click();
        QVERIFY(!Chart().OnTimeAxis());
        QCOMPARE(Chart().Rows(), 3);
    }

    void ClickingABarOrAPointShowsItsRecordAndTheMarkerFollows()
    {
        AppendBeacons(10);
        for (const bool bars : {true, false}) {
            Window().ChartArea().ChooseBars(bars);
            QTest::mouseClick(Plot(), Qt::LeftButton, {}, DrawnAt(7));
            QCOMPARE(ScrollBar()->value(), 7);
            QCOMPARE(Chart().MarkedRecord(), 7);
            QCOMPARE(test::OtherRecordShown(Window()), QString());
            ScrollBar()->setValue(4);
            QCOMPARE(Chart().MarkedRecord(), 4);
        }
    }

    void KeysStepThroughTheRecords_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        const struct {
            const char* name;
            int key;
            int expected;
        } steps[] = {
            {"Right", Qt::Key_Right, 16},   {"Left", Qt::Key_Left, 14}, {"Page Down", Qt::Key_PageDown, 25},
            {"Page Up", Qt::Key_PageUp, 5}, {"Home", Qt::Key_Home, 1},  {"End", Qt::Key_End, 30},
        };
        for (const QString& focus : {u"MSChart1"_qs, u"HScroll1"_qs}) {
            for (const auto& step : steps)
                QTest::addRow("%s on %s", step.name, qPrintable(focus)) << focus << step.key << step.expected;
        }
    }

    void KeysStepThroughTheRecords()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, expected);
        AppendBeacons(30);
        ScrollBar()->setValue(15);
        QTest::keyClick(Control<QWidget>(Window(), focus), static_cast<Qt::Key>(key));
        QCOMPARE(ScrollBar()->value(), expected);
        QCOMPARE(Chart().MarkedRecord(), expected);
        QCOMPARE(test::OtherRecordShown(Window()), QString());
    }

    void CtrlGAsksForARecordNumber()
    {
        shown->Trigger(u"GoToRecord"_qs);
        QCOMPARE(shown->Status(), u"There are no records to go to."_qs);
        QVERIFY(!Window().findChild<QInputDialog*>(u"GoToRecordDialog"_qs));

        AppendBeacons(12);
        shown->Trigger(u"GoToRecord"_qs);
        auto* dialog = Control<QInputDialog>(Window(), u"GoToRecordDialog"_qs);
        QCOMPARE(dialog->intMaximum(), 12);
        dialog->setIntValue(9);
        dialog->accept();
        QCOMPARE(ScrollBar()->value(), 9);
        QCOMPARE(test::OtherRecordShown(Window()), QString());
    }

    // Standing on the newest record, or with "follow" ticked, each live frame moves the view
    // to the newest record; scrolled back, the view stays where the user put it.
    void LiveFramesAreFollowedUntilTheUserScrollsBack()
    {
        test::FixedClock clock(test::Utc(2022, 8, 30, 12, 0, 0, 500));
        LiveReception reception(Window().State(), Window().Sink(), clock, LiveCapture(folder.path()));
        const auto expectShown = [&](int record, int newest) {
            QCOMPARE(Window().Navigator().ScrollMaximum(), newest);
            QCOMPARE(ScrollBar()->value(), record);
            QCOMPARE(test::OtherRecordShown(Window()), QString());
        };

        ReceiveLive(reception, 3);
        expectShown(3, 3);
        ReceiveLive(reception, 1);
        expectShown(4, 4);

        ScrollBar()->setValue(2);
        ReceiveLive(reception, 2);
        expectShown(2, 6);

        Box(u"FollowNewest"_qs)->click();
        ReceiveLive(reception, 1);
        expectShown(7, 7);

        // Unticked again, standing on the newest record still follows.
        Box(u"FollowNewest"_qs)->click();
        ReceiveLive(reception, 1);
        expectShown(8, 8);
    }

    // Live records keep the span the user zoomed to and the chart they chose; "follow" moves
    // the span along to the newest record at the same width.
    void LiveRecordsKeepTheZoomAndFollowMovesIt_data()
    {
        QTest::addColumn<bool>("timeAxis");
        QTest::newRow("record axis") << false;
        QTest::newRow("time axis") << true;
    }

    void LiveRecordsKeepTheZoomAndFollowMovesIt()
    {
        QFETCH(bool, timeAxis);
        test::FixedClock clock(liveTime_);
        LiveReception reception(Window().State(), Window().Sink(), clock, LiveCapture(folder.path()));
        Window().ChartArea().ChooseTimeAxis(timeAxis);
        ReceiveLiveEveryTenSeconds(reception, clock, 1);
        Window().Navigator().ChannelClicked(15, true);
        ReceiveLiveEveryTenSeconds(reception, clock, 19);
        QCOMPARE(Chart().OnTimeAxis(), timeAxis);
        QCOMPARE(Chart().Rows(), 20);
        QCOMPARE(Plot()->xAxis->range(), Chart().AllRecordsRange());

        const QCPRange zoomed(KeyOf(5), KeyOf(10));
        Plot()->xAxis->setRange(zoomed);
        ReceiveLiveEveryTenSeconds(reception, clock, 5);
        QCOMPARE(Chart().Rows(), 25);
        QCOMPARE(Plot()->xAxis->range(), zoomed);

        Box(u"FollowNewest"_qs)->click();
        ReceiveLiveEveryTenSeconds(reception, clock, 5);
        const QCPRange followed = Plot()->xAxis->range();
        QVERIFY(qFuzzyCompare(followed.size(), zoomed.size()));
        QVERIFY(followed.contains(KeyOf(30)));
        QVERIFY(!followed.contains(KeyOf(20)));
        QCOMPARE(Chart().SeriesChannels(), (QVector<int>{15, 16}));
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::ChartNavigationTest)
#include "chart_navigation_test.moc"
