// The longest the window does not answer while a busy, unreliable KISS server feeds the live
// link: the load test's stream (bursts, trickles, noise, junk, restarts with backlogs) played
// through the offscreen window with both tables partly full and an OBC channel charted.
#include "core/clock.h"
#include "live/live_link.h"
#include "session/session.h"
#include "ui/live_link_controls.h"
#include "ui/main_window.h"

#include "live/live_load_plan.h"
#include "live/scripted_kiss_server.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace skarvel {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t LoadSeed = 20220830;
constexpr int FramesGenerated = 3000;
constexpr int ServerRestarts = 2;
constexpr int PrefilledRecords = 2000;
constexpr int ChartedChannel = 30;

// A timer that should tick every 5 ms: the longest gap between two ticks is the longest the
// event loop, and so the window, did not answer.
class EventLoopGapMeter {
public:
    // Ticks are handled only when the event loop runs. A handler that holds the loop for 40 ms
    // therefore shows up as a gap of at least 40 ms. The first gap is measured from the moment
    // elapsed_ starts.
    EventLoopGapMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            const qint64 now = elapsed_.nsecsElapsed();
            longestNs_ = std::max(longestNs_, now - lastTickNs_);
            lastTickNs_ = now;
        });
        elapsed_.start();
        timer_.start();
    }
    // The nanoseconds become milliseconds: 12,500,000 becomes 12.5.
    double LongestMs() const { return static_cast<double>(longestNs_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer elapsed_;
    qint64 lastTickNs_ = 0;
    qint64 longestNs_ = 0;
};

// This checks done every 10 ms and returns when it becomes true or when timeoutMs has passed. It
// does not say which, so the caller has to look at the state itself.
void RunLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(10);
    loop.exec();
}

void BM_LiveLoadThroughWindow(benchmark::State& run)
{
    // The plan is built once, before the loop, so every iteration plays the same steps.
    const test::LoadPlan plan = test::MakeLoadPlan(LoadSeed, FramesGenerated, ServerRestarts);
    double longestStallMs = 0;
    for (auto _ : run) {
        QTemporaryDir captureFolder;
        Session session;
        MainWindow window(session);
        window.FillChannelCatalogue();
        window.show();
        ProgramState& state = window.State();
        for (const TableKind table : {TableKind::Beacon, TableKind::Obc}) {
            const TableChannels channels = ChannelsOf(table);
            // Each table gets 2000 records whose own channels hold i % 97. This puts them partly
            // full before any frame arrives.
            for (int i = 0; i < PrefilledRecords; ++i) {
                const auto record = state.tables.AppendRecord(table, u"2022-08-29 23:59:59.000 UTC");
                for (int k = channels.firstChannel; k < channels.firstChannel + channels.count; ++k)
                    record->Values[static_cast<size_t>(k)] = i % 97;
            }
        }
        window.Sink().SelectChannelAndShow(ChartedChannel);

        test::ScriptedKissServer server(plan.steps);
        const LiveServer local{QStringLiteral("127.0.0.1"), server.Start(), true, captureFolder.path()};
        SystemClock clock;
        // The short retry interval lets the link reconnect quickly after each of the plan's server
        // restarts, so the waits between restarts do not dominate the time.
        LiveLink link(local, state, window.Sink(), clock, {.retryInterval = 20ms});
        LiveLinkControls controls(
            window.LiveLinkControls(), link, window.Sink(), [&window] { window.ClearLog(); }, Config{});

        QElapsedTimer elapsed;
        elapsed.start();
        // The meter starts here, but its timer only ticks once RunLoopUntil runs the event loop.
        EventLoopGapMeter meter;
        // Clicking the checkbox through the controls starts the link; the click at the end of the
        // iteration stops it again.
        window.LiveLinkControls().linkCheckBox->click();
        // Expected is the prefilled 2 * 2000 = 4000 plus every frame the plan sends.
        const int expected = 2 * PrefilledRecords + plan.beacons + plan.obcFrames;
        // The wait ends after 120,000 ms (two minutes) at the latest.
        RunLoopUntil(
            [&] { return server.IsFinished() && state.tables.BeaconCount + state.tables.ObcCount >= expected; },
            120000);
        run.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        // The longest stall across all three iterations is reported, not an average.
        longestStallMs = std::max(longestStallMs, meter.LongestMs());
        // Equality is needed here, so extra records fail the check just as missing ones do.
        if (state.tables.BeaconCount + state.tables.ObcCount != expected)
            run.SkipWithError("not every frame was decoded");
        window.LiveLinkControls().linkCheckBox->click();
    }
    run.counters["longest_stall_ms"] = longestStallMs;
    run.counters["frames"] = plan.beacons + plan.obcFrames;
}
BENCHMARK(BM_LiveLoadThroughWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skarvel
