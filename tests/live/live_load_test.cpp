#include "core/frame_decode.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "inputs/kiss_file_reader.h"
#include "live/live_frame.h"
#include "live/live_link.h"
#include "ui/live_link_controls.h"
#include "ui/main_window.h"
#include "ui/record_navigator.h"

#include "live_load_plan.h"
#include "live_test_support.h"
#include "scripted_kiss_server.h"
#include "ui/window_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

namespace skarvel {
namespace {

using namespace std::chrono_literals;
using test::LoadPlan;
using test::ScriptedKissServer;

// Fixed, so a failure plays again byte for byte; printed with every run's figures.
constexpr std::uint32_t LoadSeed = 20220830;
constexpr int FramesGenerated = 3000;
constexpr int ServerRestarts = 2;
// Retries come quickly, so a restart costs the run little.
constexpr auto RetryInterval = 20ms;
// Records in both tables before the window run, as after a few weeks of passes.
constexpr int PrefilledRecords = 2000;
// An OBC channel: every refresh redraws its chart over the whole OBC table.
constexpr int ChartedChannel = 30;

const QString CaptureName = QStringLiteral("2022-08-30_quorrel.kss");

// Each reading is a millisecond after the one before: every stamp is distinct and in order,
// and a run never crosses midnight into a second capture file.
class SteppingClock : public Clock {
public:
    QDateTime LocalNow() const override
    {
        const QDateTime now = next_;
        next_ = next_.addMSecs(1);
        return now.toOffsetFromUtc(2 * 3600);
    }

private:
    mutable QDateTime next_ = test::Utc(2022, 8, 30, 12, 0, 0, 0);
};

// Runs an event loop like the window's, without the sleeps of a test's waiting loop, until
// condition holds or timeoutMs have passed.
bool RunEventLoopUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    if (!condition())
        loop.exec();
    return condition();
}

// What the link must make of the blocks: each decoded on its own, as the only frame of its
// read. tableOf[i] is the table block i went to, if any.
struct Reference {
    ProgramState state;
    std::vector<std::optional<TableKind>> tableOf;
};

Reference DecodeAlone(const QList<QByteArray>& blocks)
{
    Reference reference;
    const RecordStreams quiet;
    RecordTables& tables = reference.state.tables;
    for (const QByteArray& block : blocks) {
        const QByteArray ax25 = LiveAx25(block);
        const Frame frame = LiveFrame(ax25, UtcStamp());
        const DecodedRecord record = DecodeFrame(frame);
        StoreRecord(tables, frame, record, quiet);
        reference.tableOf.push_back(record.table);
    }
    return reference;
}

const char* TableName(TableKind table)
{
    return table == TableKind::Beacon ? "beacon table" : "OBC table";
}

// actual holds skipped records and then, record for record, the values of expected.
::testing::AssertionResult SameValues(const RecordTables& actual, int skipped, const RecordTables& expected,
                                      TableKind table)
{
    const int count = expected.Count(table);
    if (actual.Count(table) != skipped + count) {
        return ::testing::AssertionFailure()
            << TableName(table) << " has " << actual.Count(table) - skipped << " new records, " << count << " sent";
    }
    for (int i = 1; i <= count; ++i) {
        if (actual.Record(table, skipped + i).Values != expected.Record(table, i).Values)
            return ::testing::AssertionFailure()
                << TableName(table) << " record " << i << " of " << count << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The capture holds every block once, in order, each after its own time-stamp frame, and
// nothing else. stamps receives the time-stamp frames' texts, one per block found.
::testing::AssertionResult CaptureHolds(const QByteArray& capture, const QList<QByteArray>& blocks, QStringList& stamps)
{
    static const QRegularExpression stampText(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} UTC$)"));
    constexpr qsizetype StampFrameBytes = 30;
    qsizetype at = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QByteArray stampFrame = capture.mid(at, StampFrameBytes);
        const QString stamp = QString::fromLatin1(stampFrame.mid(2, 27));
        if (stampFrame.size() != StampFrameBytes || !stampFrame.startsWith("\xC0\x09") || stampFrame.back() != Fend
            || !stampText.match(stamp).hasMatch()) {
            return ::testing::AssertionFailure() << "no time-stamp frame before block " << i << " at byte " << at;
        }
        at += StampFrameBytes;
        if (capture.mid(at, blocks[i].size()) != blocks[i])
            return ::testing::AssertionFailure() << "block " << i << " of " << blocks.size() << " not at byte " << at;
        at += blocks[i].size();
        stamps << stamp;
    }
    if (at != capture.size())
        return ::testing::AssertionFailure() << capture.size() - at << " bytes after the last block";
    return ::testing::AssertionSuccess();
}

class LiveLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        std::cout << "load seed " << LoadSeed << ": " << plan.beacons + plan.obcFrames << " frames (" << plan.beacons
                  << " beacons, " << plan.obcFrames << " OBC) in " << plan.writes << " writes, " << plan.junkFrames
                  << " junk frames, " << plan.cutOffFrames << " frames cut off by a restart, " << plan.overlongRuns
                  << " overlong noise run\n";
        ASSERT_EQ(reference.state.tables.BeaconCount, plan.beacons);
        ASSERT_EQ(reference.state.tables.ObcCount, plan.obcFrames);
    }

    LiveServer LinkConfig(quint16 port) const { return {QStringLiteral("127.0.0.1"), port, true, folder.path()}; }

    // Until the server has played every step and the tables hold every frame sent, then a
    // little longer, so a frame decoded twice would show.
    void AwaitDelivery(ScriptedKissServer& server, const RecordTables& tables, int prefilled)
    {
        ASSERT_TRUE(RunEventLoopUntil([&] { return server.IsFinished(); }, 120000)) << "the server is still playing";
        ASSERT_EQ(server.Failure(), QString());
        EXPECT_TRUE(RunEventLoopUntil(
            [&] {
                return tables.BeaconCount >= prefilled + plan.beacons && tables.ObcCount >= prefilled + plan.obcFrames;
            },
            10000));
        RunEventLoopUntil([] { return false; }, 200);
    }

    // The tables past prefilled, the capture file and what reading it back gives; prints
    // the run's figures.
    void ExpectDelivered(const RecordTables& tables, int prefilled, const char* run, qint64 runMs)
    {
        const RecordTables& expected = reference.state.tables;
        for (const TableKind table : {TableKind::Beacon, TableKind::Obc})
            EXPECT_TRUE(SameValues(tables, prefilled, expected, table));

        ASSERT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{CaptureName});
        QFile file(folder.filePath(CaptureName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList stamps;
        EXPECT_TRUE(CaptureHolds(file.readAll(), plan.blocks, stamps));
        const auto captured = std::count_if(reference.tableOf.begin(), reference.tableOf.begin() + stamps.size(),
                                            [](const std::optional<TableKind>& table) { return table.has_value(); });

        ProgramState readBack;
        test::RecordingSink readSink;
        ReadKissFile(file.fileName(), readBack, readSink);
        for (const TableKind table : {TableKind::Beacon, TableKind::Obc})
            EXPECT_TRUE(SameValues(readBack.tables, 0, expected, table));

        // A record read back carries its block's time-stamp frame; the live record, the bare
        // clock reading taken before that frame was written.
        int position[2] = {0, 0};
        for (qsizetype i = 0; i < stamps.size(); ++i) {
            const std::optional<TableKind> table = reference.tableOf[static_cast<size_t>(i)];
            if (!table)
                continue;
            const int n = ++position[static_cast<int>(*table)];
            const QString& readStamp = readBack.tables.Record(*table, n).RxTimestamp();
            const QString& liveStamp = tables.Record(*table, prefilled + n).RxTimestamp();
            if (readStamp != stamps[i] || liveStamp.size() != 23 || liveStamp >= stamps[i]) {
                ADD_FAILURE() << TableName(*table) << " record " << n << ": live " << liveStamp.toStdString()
                              << ", read back " << readStamp.toStdString() << ", captured " << stamps[i].toStdString();
                break;
            }
        }

        std::cout << run << ": " << plan.beacons + plan.obcFrames << " frames sent, "
                  << tables.BeaconCount + tables.ObcCount - 2 * prefilled << " decoded, " << captured << " captured, "
                  << readBack.tables.BeaconCount + readBack.tables.ObcCount << " read back; " << runMs
                  << " ms from switching on to the last frame\n";
    }

    const LoadPlan plan = test::MakeLoadPlan(LoadSeed, FramesGenerated, ServerRestarts);
    const Reference reference = DecodeAlone(plan.blocks);
    QTemporaryDir folder;
    SteppingClock clock;
};

TEST_F(LiveLoadTest, EveryCompleteFrameIsDecodedAndCapturedOnce)
{
    ProgramState state;
    test::RecordingSink sink;
    ScriptedKissServer server(plan.steps);
    const quint16 port = server.Start();
    ASSERT_NE(port, 0) << server.Failure().toStdString();
    LiveLink link(LinkConfig(port), state, sink, clock, {.retryInterval = RetryInterval});

    QElapsedTimer run;
    run.start();
    link.Start();
    AwaitDelivery(server, state.tables, 0);
    const qint64 runMs = run.elapsed();
    link.Stop();
    if (HasFatalFailure())
        return;

    EXPECT_EQ(sink.log.filter(QStringLiteral("discarded")).size(), plan.overlongRuns);
    ExpectDelivered(state.tables, 0, "link alone", runMs);
}

TEST_F(LiveLoadTest, ThroughTheWindowWithItsViewAndChartRefreshedAfterEveryRead)
{
    test::ShownWindow shown;
    MainWindow& window = shown.window;
    ProgramState& state = window.State();
    for (const TableKind table : {TableKind::Beacon, TableKind::Obc})
        test::AppendRecords(state, table, PrefilledRecords, test::PositionValue,
                            QStringLiteral("2022-08-29 23:59:59.000 UTC"));
    window.Sink().SelectChannelAndShow(ChartedChannel);
    QTest::qWait(50);

    ScriptedKissServer server(plan.steps);
    const quint16 port = server.Start();
    ASSERT_NE(port, 0) << server.Failure().toStdString();
    LiveLink link(LinkConfig(port), state, window.Sink(), clock, {.retryInterval = RetryInterval});
    const LiveLinkWidgets widgets = window.LiveLinkControls();
    LiveLinkControls controls(
        widgets, link, window.Sink(), [&window] { window.ClearLog(); }, Config{});

    QElapsedTimer run;
    run.start();
    widgets.linkCheckBox->click();
    AwaitDelivery(server, state.tables, PrefilledRecords);
    const qint64 runMs = run.elapsed();
    widgets.linkCheckBox->click();
    EXPECT_FALSE(link.IsStarted());
    if (HasFatalFailure())
        return;

    // The last refresh showed the whole table of the charted channel.
    EXPECT_EQ(window.Navigator().ScrollMaximum(), state.tables.ObcCount);
    ExpectDelivered(state.tables, PrefilledRecords, "through the window", runMs);
}

// A peer that sends nothing but tiny frames, as fast as it can: the log pane keeps only its
// newest lines, so weeks of such frames leave the window's memory where it was (the figures
// for a million frames come from live_flood_bench).
TEST(LiveFlood, TinyFramesKeepTheLogPaneToItsBound)
{
    constexpr int Frames = 20000;
    QTemporaryDir folder;
    test::ShownWindow shown;
    MainWindow& window = shown.window;
    // Shared FENDs: two bytes a frame, a command byte and nothing else.
    QByteArray flood(1, Fend);
    for (int i = 0; i < Frames; ++i)
        flood.append('\0').append(Fend);
    ScriptedKissServer server({{test::ServerStep::Kind::Write, flood}});
    const LiveServer local{QStringLiteral("127.0.0.1"), server.Start(), false, folder.path()};
    SteppingClock clock;
    LiveLink link(local, window.State(), window.Sink(), clock);
    link.Start();
    const QString capture = folder.filePath(CaptureName);
    constexpr qint64 CapturedPerFrame = 30 + 3;
    ASSERT_TRUE(RunEventLoopUntil([&] { return QFileInfo(capture).size() == Frames * CapturedPerFrame; }, 120000));
    link.Stop();
    QCoreApplication::processEvents();
    // The pane, shown, holds the newest lines of all that came.
    window.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    auto* logPane = window.findChild<QPlainTextEdit*>(QStringLiteral("Text5"));
    EXPECT_EQ(logPane->blockCount(), 5000);
    EXPECT_TRUE(logPane->toPlainText().endsWith(" | len:  | 001"));
}

}  // namespace
}  // namespace skarvel
