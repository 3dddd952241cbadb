// The window over an archive range: "Open Archive Range...", the newest records when the range
// holds more than a table takes, and the trend of the whole range on the time axis: a spike of
// one record, zoom down to single records, a click that shows a record, stacked charts.
#include "commands_test_support.h"

#include "archive/archive_open.h"
#include "support/test_frames.h"
#include "support/test_postgres.h"
#include "ui/archive_range_dialog.h"
#include "ui/channel_chart.h"
#include "ui/chart_frame.h"
#include "ui/trend_chart.h"

#include <QAction>
#include <QCheckBox>
#include <QScrollBar>
#include <QTest>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace skarvel {

using test::CommandsWindow;
using test::Control;

namespace {

constexpr UtcMilliseconds Start = 1661860800000;  // 2022-08-30 12:00:00 UTC
constexpr std::int64_t Minute = 60'000;

// A beacon heard at time whose first channel reads value; serial tells equal values apart.
ArchivedFrame Beacon(int value, int serial, UtcMilliseconds time)
{
    QByteArrayList fields = test::NumberedFields(FirstObcChannel);
    // Numbered fields read their number plus 1000: the first channel's tells its field.
    const auto field = static_cast<qsizetype>(test::DecodedValues(test::BeaconFrame(fields))[0]) - 1000;
    fields[field] = QByteArray::number(value);
    fields.back() = QByteArray::number(serial);
    Frame frame;
    const QByteArray bytes = test::BeaconFrame(fields);
    frame.ax25 = bytes;
    const DecodedRecord record = DecodeFrame(frame);
    ArchivedFrame heard;
    heard.SetAx25(bytes);
    heard.table = TableKind::Beacon;
    heard.values = record.values;
    heard.filled = record.filled;
    heard.time = time;
    heard.stamp = QDateTime::fromMSecsSinceEpoch(time, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_qs).toUtf8();
    heard.source = u"station.csv"_qs;
    return heard;
}

// An archive of count beacons spacing apart from Start on, each reading 10 but the one at spike
// (none when negative), which reads 5000: in the folder, or at a server's address.
QString MakeArchive(const QTemporaryDir& folder, int count, std::int64_t spacing, int spike = -1,
                    const QString& server = {})
{
    const QString path = server.isEmpty() ? folder.filePath(u"mission.sqlite"_qs) : server;
    QString problem;
    const auto store = OpenArchive(path, ArchiveAccess::Write, problem);
    if (!store)
        qFatal("%s", qPrintable(problem));
    std::vector<ArchivedFrame> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(Beacon(i == spike ? 5000 : 10, i, Start + i * spacing));
    AddCounts counts;
    if (!store->Add(frames, counts))
        qFatal("%s", qPrintable(store->Problem()));
    return path;
}

double HighestDrawn(const TrendColumns& columns)
{
    double highest = -1;
    for (double value : columns.highest) {
        if (std::isfinite(value))
            highest = std::max(highest, value);
    }
    return highest;
}

}  // namespace

class ArchiveTrendTest : public QObject {
    Q_OBJECT

private:
    // The range's records in the tables and its trend on the time axis, channel 0 charted.
    static void OpenRange(CommandsWindow& w, const QString& archive, const TimeRange& range)
    {
        w.rangeChoice = ArchiveRangeChoice{archive, range};
        w.Trigger(u"MnuOpenArchiveRange");
        w.Window().ChartArea().ChooseTimeAxis(true);
        w.Window().Chart().ChartOneChannel(0);
    }

    // A click on the top chart of the trend at a time; where it clicked.
    static QPoint ClickAt(CommandsWindow& w, UtcMilliseconds time)
    {
        auto* plot = Control<QCustomPlot>(w.Window(), u"TrendChart"_qs);
        QCPAxisRect* rect = plot->axisRect(0);
        const QPoint at(static_cast<int>(rect->axis(QCPAxis::atBottom)->coordToPixel(static_cast<double>(time) / 1000)),
                        rect->center().y());
        QTest::mouseClick(plot, Qt::LeftButton, {}, at);
        return at;
    }
    // The beacon record the boxes show.
    static TelemetryRecord ShownBeacon(CommandsWindow& w)
    {
        return w.State().tables.Record(TableKind::Beacon, Control<QScrollBar>(w.Window(), u"HScroll1"_qs)->value());
    }

private slots:
    void TheDialogCountsTheRangeAsItChanges()
    {
        QTemporaryDir folder;
        const QString path = MakeArchive(folder, 48, 30 * Minute);
        ArchiveRangeDialog dialog(nullptr, path, Start + 48 * 30 * Minute, [] { return QString(); });
        QCOMPARE(dialog.CountText(), u"48 beacon and 0 OBC records"_qs);
        QCOMPARE(*dialog.Range().from, Start);
        dialog.ChooseLast(6);
        QCOMPARE(dialog.CountText(), u"12 beacon and 0 OBC records"_qs);
        dialog.SetRange(Start + 30 * Minute, Start + 90 * Minute);
        QCOMPARE(dialog.CountText(), u"2 beacon and 0 OBC records"_qs);
        dialog.ChooseArchive(folder.filePath(u"missing.sqlite"_qs));
        QVERIFY(dialog.CountText().contains(u"missing.sqlite"_qs));
    }

    // 32,767 records of a kind at most: the newest, and the status line tells of the rest.
    void ARangeWithMoreRecordsThanATableTakesLoadsTheNewest()
    {
        QTemporaryDir folder;
        const int count = RecordLimit + 5;
        const QString path = MakeArchive(folder, count, 10'000);
        CommandsWindow w;
        OpenRange(w, path, {Start, Start + count * 10'000LL});
        const RecordTables& tables = w.State().tables;
        QCOMPARE(tables.BeaconCount, RecordLimit);
        QCOMPARE(tables.Record(TableKind::Beacon, 1).RxTime, Start + 5 * 10'000);
        QCOMPARE(tables.Record(TableKind::Beacon, RecordLimit).RxTime, Start + (count - 1) * 10'000LL);
        QVERIFY2(w.Status().contains(u"5 older beacon records left out"_qs), qPrintable(w.Status()));
        QCOMPARE(w.offeredArchives, QStringList{QString()});
    }

    void TheTrendShowsASpikeAndZoomsToARecordThatAClickShows_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }

    // The trend covers the whole range and still shows a spike of one record; zooming in reads
    // finer until single records show, and a click on one shows it in the boxes: from a file,
    // and from a server's archive alike.
    void TheTrendShowsASpikeAndZoomsToARecordThatAClickShows()
    {
        QFETCH(bool, onServer);
        std::optional<test::TestDatabase> database;
        if (onServer) {
            database.emplace();
            if (database->Address().isEmpty() && test::TestServerAddress().isEmpty())
                QSKIP(qPrintable(database->Why()));
            QVERIFY2(!database->Address().isEmpty(), qPrintable(database->Why()));
        }
        QTemporaryDir folder;
        const int spike = 3000;
        const QString path =
            MakeArchive(folder, 8640, 10 * Minute, spike, database ? database->Address() : QString());  // 60 days
        CommandsWindow w;
        OpenRange(w, path, {Start, Start + 8640 * 10 * Minute});
        ChartFrame& frame = w.Window().ChartArea();
        QVERIFY(frame.ShowsTrend());
        TrendChart& trend = frame.Trend();
        QVERIFY(trend.Level() != TrendLevel::Record);
        QCOMPARE(HighestDrawn(*trend.ColumnsOf(0, 0)), 5000.0);

        const UtcMilliseconds spikeTime = Start + spike * 10 * Minute;
        trend.SetVisible(spikeTime - 45 * Minute, spikeTime + 45 * Minute);
        QCOMPARE(trend.Level(), TrendLevel::Record);
        const TrendColumns& columns = *trend.ColumnsOf(0, 0);
        QVERIFY(std::count_if(columns.lowest.begin(), columns.lowest.end(), [](double v) { return std::isfinite(v); })
                >= 9);

        const QPoint at = ClickAt(w, spikeTime);
        const TelemetryRecord record = ShownBeacon(w);
        QCOMPARE(record.RxTime, spikeTime);
        QCOMPARE(record.Values[0], 5000.0);
        QVERIFY2(w.ValueBox(0).contains(u"5000"_qs), qPrintable(w.ValueBox(0)));
        QVERIFY(trend.HoverText(at).contains(u"5000"_qs));
    }

    // A record the tables do not hold is loaded with its neighbourhood when clicked.
    void AClickOnARecordOutsideTheTablesLoadsItsNeighbourhood()
    {
        QTemporaryDir folder;
        const int count = RecordLimit + 600;
        const QString path = MakeArchive(folder, count, 10'000, 100);
        CommandsWindow w;
        OpenRange(w, path, {Start, Start + count * 10'000LL});
        TrendChart& trend = w.Window().ChartArea().Trend();
        const UtcMilliseconds spikeTime = Start + 100 * 10'000;
        QVERIFY(w.State().tables.Record(TableKind::Beacon, 1).RxTime > spikeTime);
        trend.SetVisible(spikeTime - 5 * Minute, spikeTime + 5 * Minute);
        QCOMPARE(trend.Level(), TrendLevel::Record);
        ClickAt(w, spikeTime);
        const TelemetryRecord record = ShownBeacon(w);
        QCOMPARE(record.RxTime, spikeTime);
        QCOMPARE(record.Values[0], 5000.0);
        // The trend still covers the whole range.
        QCOMPARE(*trend.Range().from, Start);
    }

    // "Write Shown Span": the tables CSV and JSON Lines of the span the trend shows, named after
    // its dates, beside the archive before any other export; greyed without a range.
    void TheShownSpanIsWrittenFromTheArchive()
    {
        QTemporaryDir folder;
        const QString path = MakeArchive(folder, 200, 10 * Minute);
        CommandsWindow w;
        auto* write = Control<QAction>(w.Window(), u"WriteShownSpan"_qs);
        QVERIFY(!write->isEnabled());
        OpenRange(w, path, {Start, Start + 200 * 10 * Minute});
        QVERIFY(write->isEnabled());
        // 2022-08-30 12:00 to 2022-08-31 00:00: 72 records.
        w.Window().ChartArea().Trend().SetVisible(Start, Start + 72 * 10 * Minute);
        write->trigger();
        const QString base = folder.filePath(u"archive_2022-08-30_2022-08-31"_qs);
        QVERIFY2(w.Status().endsWith(u"have been written"_qs), qPrintable(w.Status()));
        QFile beacons(base + u"_beacon.csv"_qs);
        QVERIFY(beacons.open(QIODevice::ReadOnly));
        QCOMPARE(beacons.readAll().count("\r\n"), 73);
        QFile json(base + u".jsonl"_qs);
        QVERIFY(json.open(QIODevice::ReadOnly));
        QCOMPARE(json.readAll().count('\n'), 72);
        QVERIFY(QFile::exists(base + u"_obc.csv"_qs));
    }

    // With "stack" ticked the next channel chosen gets a chart of its own; zoom and pan move all.
    void StackedChartsShareOneTimeAxis()
    {
        QTemporaryDir folder;
        const QString path = MakeArchive(folder, 500, 10 * Minute);
        CommandsWindow w;
        OpenRange(w, path, {Start, Start + 500 * 10 * Minute});
        ChartFrame& frame = w.Window().ChartArea();
        frame.ChooseStacking(true);
        w.Window().Chart().ChartOneChannel(1);
        w.Window().Chart().ChartTwoChannels(2, 3);
        TrendChart& trend = frame.Trend();
        QCOMPARE(trend.Charts().size(), 3u);
        QCOMPARE(trend.Charts()[2], (QVector<int>{2, 3}));
        auto* plot = Control<QCustomPlot>(w.Window(), u"TrendChart"_qs);
        QCOMPARE(plot->axisRectCount(), 3);
        // A pan of one chart, as the mouse makes it.
        plot->axisRect(1)
            ->axis(QCPAxis::atBottom)
            ->setRange(static_cast<double>(Start) / 1000 + 3600, static_cast<double>(Start) / 1000 + 7200);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(plot->axisRect(i)->axis(QCPAxis::atBottom)->range().lower,
                     static_cast<double>(Start) / 1000 + 3600);
        QTRY_COMPARE(trend.Level(), TrendLevel::Record);
        QVERIFY(trend.HoverText(plot->axisRect(0)->center()).count(u'\n') >= 3);
        frame.ChooseStacking(false);
        w.Window().Chart().ChartOneChannel(4);
        QCOMPARE(trend.Charts().size(), 1u);
    }
};

}  // namespace skarvel

QTEST_MAIN(skarvel::ArchiveTrendTest)
#include "archive_trend_test.moc"
