/*
 * Tests the channel chart on a shown main window. They cover which channels a click, shift-click
 * or right-click on an option button puts on the plot, the series values and time labels, bars or
 * lines from Check1, the tick step of the record axis, extremes in dense bars, hover text, and
 * zoom limits. init builds a fresh window for each test and cleanup destroys it, so every test
 * starts with empty tables. Records come from AppendRecords with PositionValue, and the
 * expectations read each value as the record's number times 1000 plus the channel: record 2 of
 * channel 40 reads 2040.
 */
#include "ui/channel_chart.h"
#include "ui/category_ticker.h"
#include "ui/chart_interaction.h"
#include "ui/record_navigator.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <qcustomplot.h>

#include <functional>
#include <limits>
#include <memory>

namespace skarvel {

using test::Control;

// The channel chart behind the option buttons and the "B" box.
class ChannelChartTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt in init for each test, so no chart or table state carries over from one test to the
    // next.
    std::unique_ptr<test::ShownWindow> shown;
    MainWindow& Window() { return shown->window; }
    ProgramState& State() { return shown->window.State(); }
    ChannelChart& Chart() { return shown->window.Chart(); }
    QCustomPlot* Plot() { return Control<QCustomPlot>(Window(), u"MSChart1"_qs); }
    QRadioButton* Option(int k) { return Control<QRadioButton>(Window(), u"Option1_%1"_qs.arg(k)); }
    QCheckBox* Check1() { return Control<QCheckBox>(Window(), u"Check1"_qs); }

    // Both tables get the same count, but with different stamps, so a label tells which table a
    // channel is read from: "23:00:01" means OBC.
    void FillBothTables(int count)
    {
        test::AppendRecords(State(), TableKind::Beacon, count, test::PositionValue, u"2022-08-30 12:34:56.789"_qs);
        test::AppendRecords(State(), TableKind::Obc, count, test::PositionValue, u"2022-08-30 23:00:01.000 UTC"_qs);
    }

    // The values a series hands to the chart, in key order.
    static QVector<double> SeriesValues(QCPAbstractPlottable* series)
    {
        // Read through interface1D, so bars and line graphs are compared alike.
        QVector<double> values;
        for (int i = 0; i < series->interface1D()->dataCount(); ++i)
            values.append(series->interface1D()->dataMainValue(i));
        return values;
    }

    static void ShiftClick(QRadioButton* option)
    {
        // The click lands 6 pixels in from the button's left edge, at half its height, with Shift
        // held.
        QTest::mouseClick(option, Qt::LeftButton, Qt::ShiftModifier, QPoint(6, option->height() / 2));
    }

private slots:
    void init() { shown = std::make_unique<test::ShownWindow>(); }
    void cleanup() { shown.reset(); }

    void SingleChartPlotsTheStoredValuesOverTheChannelsTable()
    {
        test::AppendRecords(State(), TableKind::Beacon, 5, test::PositionValue);
        test::AppendRecords(State(), TableKind::Obc, 3, test::PositionValue, u"2022-08-30 12:34:56.789"_qs);
        // Only 3 values appear although 5 beacons exist: channel 40 is drawn from the 3 OBC
        // records. The key range 0.5 to 3.5 leaves half a record on each side of rows 1 to 3.
        Option(40)->click();
        QCOMPARE(Plot()->plottableCount(), 1);
        QCPAbstractPlottable* series = Plot()->plottable(0);
        QCOMPARE(series->name(), u"Magn MPU Y"_qs);
        QCOMPARE(SeriesValues(series), (QVector<double>{1040, 2040, 3040}));
        QCOMPARE(Chart().Ticker().Labels(), (QVector<QString>{u"12:34:56"_qs, u"12:34:56"_qs, u"12:34:56"_qs}));
        QCOMPARE(Plot()->xAxis->range(), QCPRange(0.5, 3.5));
        QVERIFY(Plot()->legend->visible());
    }

    void ShortStampsGiveShortLabels()
    {
        // A stamp of only hour and minute gives "12:34", and an empty stamp gives an empty label.
        for (const QString& stamp : {u"2022-08-30 12:34"_qs, QString()})
            State().tables.AppendRecord(TableKind::Beacon, stamp);
        Chart().ChartOneChannel(0);
        QCOMPARE(Chart().Ticker().Labels(), (QVector<QString>{u"12:34"_qs, QString()}));
    }

    void CombinedGroups_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QVector<int>>("series");
        // The expected list is in drawing order: 21 puts 22 first. Channels 2 and 64 add no group,
        // so the chart keeps channel 1 from before.
        QTest::newRow("35 draws the solar pair and Z-") << 35 << QVector<int>{31, 32, 35};
        QTest::newRow("15 draws 15 and 16") << 15 << QVector<int>{15, 16};
        QTest::newRow("16 draws 16 and 17") << 16 << QVector<int>{16, 17};
        QTest::newRow("21 draws the I2C trio, 22 first") << 21 << QVector<int>{22, 21, 18};
        QTest::newRow("33 draws X-, Y- and Z-") << 33 << QVector<int>{33, 34, 35};
        QTest::newRow("48 draws the accelerometer") << 48 << QVector<int>{46, 47, 48};
        QTest::newRow("2 draws nothing new") << 2 << QVector<int>{1};
        QTest::newRow("64 draws nothing new") << 64 << QVector<int>{1};
    }

    void CombinedGroups()
    {
        QFETCH(int, channel);
        QFETCH(QVector<int>, series);
        FillBothTables(4);
        // Channel 1 is shown first, so that a shift-click adding no group leaves {1}.
        Window().Sink().SelectChannelAndShow(1);
        ShiftClick(Option(channel));
        QCOMPARE(Chart().SeriesChannels(), series);
        // The clicked channel becomes the selected one even when the series drawn leave it out, as
        // with 2 and 64.
        QCOMPARE(State().SelectedChannel, channel);
        QCOMPARE(Plot()->plottableCount(), series.size());
        for (int j = 0; j < series.size(); ++j)
            QCOMPARE(Plot()->plottable(j)->name(), ChannelCaption(series[j]));
    }

    void RightClickSelectsTheButtonAndDrawsTheGroup()
    {
        FillBothTables(4);
        QTest::mouseClick(Option(36), Qt::RightButton, {}, QPoint(6, Option(36)->height() / 2));
        QVERIFY(Option(36)->isChecked());
        QCOMPARE(State().SelectedChannel, 36);
        QCOMPARE(Chart().SeriesChannels(), (QVector<int>{36, 37, 38}));
    }

    void CombinedSeriesTakeTheirColoursAndValues()
    {
        FillBothTables(3);
        Chart().ChartThreeChannels(31, 32, 35);
        // Colours follow the series' position, not its channel.
        const QColor expected[] = {QColor(70, 130, 180), QColor(34, 139, 34), QColor(176, 48, 96)};
        for (int j = 0; j < 3; ++j)
            QCOMPARE(Plot()->plottable(j)->brush().color(), expected[j]);
        // Series 2 is channel 35, so record n reads n·1000 + 35.
        QCOMPARE(SeriesValues(Plot()->plottable(2)), (QVector<double>{1035, 2035, 3035}));
    }

    void BarsOrLinesFollowTheBox()
    {
        FillBothTables(3);
        Option(40)->click();
        QVERIFY(qobject_cast<QCPBars*>(Plot()->plottable(0)));
        Check1()->click();
        auto* line = qobject_cast<QCPGraph*>(Plot()->plottable(0));
        QVERIFY(line);
        QCOMPARE(line->pen().widthF(), 2.0);
        QCOMPARE(Chart().SeriesChannels(), QVector<int>{40});

        // The combined chart keeps the type the single chart set.
        ShiftClick(Option(31));
        QCOMPARE(Plot()->plottableCount(), 2);
        QVERIFY(qobject_cast<QCPGraph*>(Plot()->plottable(1)));

        // The box redraws the selected channel alone, replacing a combined chart.
        Check1()->click();
        QCOMPARE(Chart().SeriesChannels(), QVector<int>{31});
        QVERIFY(qobject_cast<QCPBars*>(Plot()->plottable(0)));
    }

    void EmptyTableLeavesAnEmptyChartAndTheView()
    {
        // Only the beacon table is filled, while channels 40 and 36 to 38 read from the OBC table,
        // so each draw finds no records.
        test::AppendRecords(State(), TableKind::Beacon, 3, test::PositionValue);
        Option(1)->click();
        Control<QLineEdit>(Window(), u"Text1_1"_qs)->setText(u"kept"_qs);
        for (const auto& draw : {std::function<void()>([&] { Chart().ChartOneChannel(40); }),
                                 std::function<void()>([&] { Chart().ChartThreeChannels(36, 37, 38); })}) {
            // Reset before each draw, so both drawings are checked against a freshly edited box
            // that an empty chart must not touch.
            Option(1)->click();
            Control<QLineEdit>(Window(), u"Text1_1"_qs)->setText(u"kept"_qs);
            draw();
            QCOMPARE(Chart().SeriesChannels(), QVector<int>());
            QCOMPARE(Plot()->plottableCount(), 0);
            QVERIFY(!Plot()->legend->visible());
            QCOMPARE(Control<QLineEdit>(Window(), u"Text1_1"_qs)->text(), u"kept"_qs);
        }
    }

    void ValuesThatAreNotFiniteAreLeftOutAndNamedOnHover()
    {
        const double inf = std::numeric_limits<double>::infinity();
        // Values[4] of records 1 to 6 read 1, +inf, 3, -inf, NaN and 2.
        const double values[] = {1, inf, 3, -inf, std::numeric_limits<double>::quiet_NaN(), 2};
        for (double value : values)
            State().tables.AppendRecord(TableKind::Beacon, u"2022-08-30 12:00:00"_qs)->Values[4] = value;
        auto* interaction = Plot()->findChild<ChartInteraction*>();
        // The pixel over a record's key, at the vertical middle of the plot.
        const auto overRecord = [&](int row) {
            return QPoint(qRound(Plot()->xAxis->coordToPixel(row)), Plot()->axisRect()->center().y());
        };
        for (bool bars : {true, false}) {
            Check1()->setChecked(bars);
            Option(4)->click();
            Plot()->replot();
            // The value axis fits the finite values; bars stand on zero.
            const QCPRange range = Plot()->yAxis->range();
            // Bars take in zero; an upper end below 4 shows that the infinite values did not
            // stretch the axis.
            QVERIFY2(range.lower <= (bars ? 0 : 1) && range.upper >= 3 && range.upper < 4,
                     qPrintable(QString::number(range.upper)));
            // Exactly one 3 appears, so the non-finite records do not add a value of 3.
            QCOMPARE(SeriesValues(Plot()->plottable(0)).count(3.0), 1);
            QCOMPARE(interaction->HoverText(overRecord(2)),
                     u"#2  12:00:00\nAuxiliary Voltage: Infinity (not drawn)"_qs);
            QCOMPARE(interaction->HoverText(overRecord(4)),
                     u"#4  12:00:00\nAuxiliary Voltage: -Infinity (not drawn)"_qs);
            QCOMPARE(interaction->HoverText(overRecord(5)), u"#5  12:00:00\nAuxiliary Voltage: NaN (not drawn)"_qs);
            QCOMPARE(interaction->HoverText(overRecord(6)), u"#6  12:00:00\nAuxiliary Voltage: 2"_qs);
        }
    }

    void CategoryAxisRule_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("step");
        // Up to 100 rows the ticker chooses its own step (0). Above that the expected steps match
        // rows / 50 rounded half to even: 125 gives 2.5, hence 2, and 175 gives 3.5, hence 4.
        QTest::newRow("100 automatic") << 100 << 0;
        QTest::newRow("101") << 101 << 2;
        QTest::newRow("125 half to even") << 125 << 2;
        QTest::newRow("149") << 149 << 3;
        QTest::newRow("175 half to even") << 175 << 4;
        QTest::newRow("1000") << 1000 << 20;
    }

    void CategoryAxisRule()
    {
        QFETCH(int, rows);
        QFETCH(int, step);
        // Row i is stamped 10:MM:SS from i itself, so each tick's expected label can be computed
        // from its row.
        for (int i = 1; i <= rows; ++i)
            State().tables.AppendRecord(
                TableKind::Beacon,
                u"2022-08-30 10:%1:%2.000"_qs.arg(i / 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')));
        Chart().ChartOneChannel(0);
        QCOMPARE(Chart().Ticker().FixedStep(), step);

        QVector<double> ticks;
        QVector<QString> labels;
        // Ticks and labels are asked of the axis ticker directly, for the range now shown.
        Plot()->xAxis->ticker()->generate(Plot()->xAxis->range(), QLocale(), u'g', 6, ticks, nullptr, &labels);
        int ticksShown = 0;
        for (int i = 0; i < ticks.size(); ++i) {
            if (!Plot()->xAxis->range().contains(ticks[i]))
                continue;
            ++ticksShown;
            const int row = qRound(ticks[i]);
            // Every shown tick falls on a whole row.
            QCOMPARE(ticks[i], double(row));
            QCOMPARE(labels[i], u"10:%1:%2"_qs.arg(row / 60, 2, 10, QChar(u'0')).arg(row % 60, 2, 10, QChar(u'0')));
            // Ticks start at row 1 and move on by the fixed step.
            if (step > 0)
                QCOMPARE((row - 1) % step, 0);
        }
        QVERIFY(ticksShown > 1);
        if (step > 0)
            QCOMPARE(ticksShown, (rows - 1) / step + 1);
    }

    void DenseBarsKeepEveryColumnsExtremes()
    {
        // 5000 records share the plot's few hundred pixel columns: one spike up and one down
        // must still show.
        for (int i = 1; i <= 5000; ++i)
            State().tables.AppendRecord(TableKind::Beacon, {})->Values[0] = i == 2500 ? 100 : i == 1000 ? -100 : 1;
        Chart().ChartOneChannel(0);
        const QImage image = Plot()->toPixmap().toImage();
        const QColor bar(70, 130, 180);
        // Bar colour in the pixel column of the key or a neighbour, at the height of the value.
        const auto barAt = [&](double key, double value) {
            const int x = qRound(Plot()->xAxis->coordToPixel(key));
            const int y = qRound(Plot()->yAxis->coordToPixel(value));
            // The neighbouring pixel columns are checked too, in case the key's pixel is rounded
            // to one side.
            return image.pixelColor(x - 1, y) == bar || image.pixelColor(x, y) == bar
                || image.pixelColor(x + 1, y) == bar;
        };
        QVERIFY(barAt(2500, 95));
        QVERIFY(barAt(1000, -95));
        // Record 3500 reads 1, so no bar reaches 50 or −50 there.
        QVERIFY(!barAt(3500, 50));
        QVERIFY(!barAt(3500, -50));
    }

    void HoverNamesRecordTimeAndValues()
    {
        FillBothTables(10);
        Chart().ChartTwoChannels(31, 32);
        Plot()->replot();
        // The pixel over record 3, at the vertical middle of the plot.
        const QPoint overRecord3(qRound(Plot()->xAxis->coordToPixel(3)), Plot()->axisRect()->center().y());
        auto* interaction = Plot()->findChild<ChartInteraction*>();
        QCOMPARE(interaction->HoverText(overRecord3), u"#3  23:00:01\nSolar Temp X+: 3031\nSolar Temp Y+: 3032"_qs);
        // The corner pixel (1, 1), away from any record, gives empty text.
        QCOMPARE(interaction->HoverText(QPoint(1, 1)), QString());
    }

    void WheelZoomsTheRecordsDragIsBoundedAndDoubleClickShowsAll()
    {
        FillBothTables(200);
        Option(0)->click();
        Plot()->replot();
        const QCPRange values = Plot()->yAxis->range();
        const QPoint centre = Plot()->axisRect()->center();
        // One wheel notch forward (120 units) at the centre of the axis rect.
        QWheelEvent wheel(centre, Plot()->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Plot(), &wheel);
        QVERIFY(Plot()->xAxis->range().size() < 200);
        // The wheel zooms the record axis only; the value range is unchanged.
        QCOMPARE(Plot()->yAxis->range(), values);

        Plot()->xAxis->setRange(-50, 20);
        // A range cannot move left of the first record: the lower end stops at 0.5.
        QCOMPARE(Plot()->xAxis->range().lower, 0.5);

        QTest::mouseDClick(Plot(), Qt::LeftButton, {}, centre);
        // A double-click returns to all 200 records, half a record beyond each end.
        QCOMPARE(Plot()->xAxis->range(), QCPRange(0.5, 200.5));
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::ChannelChartTest)
#include "channel_chart_test.moc"
