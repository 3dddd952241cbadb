// A peer that floods the live link with a million tiny frames: the window's memory after
// 10,000, 100,000 and 1,000,000 frames, which must stay flat, and the frames per second.
#include "core/clock.h"
#include "live/live_link.h"
#include "session/session.h"
#include "ui/main_window.h"

#include "live/scripted_kiss_server.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace skarvel {
namespace {

// The server sends these in Frames / FramesPerWrite = 100 writes of 10,000 frames each.
constexpr int Frames = 1000000;
constexpr int FramesPerWrite = 10000;
// What one tiny frame adds to the capture: the time-stamp frame and FEND, command byte, FEND.
constexpr qint64 CapturedPerFrame = 30 + 3;

// The resident memory of this process in MB.
double ResidentMegabytes()
{
    // This reads the Linux process status file and returns 0 if it cannot be read or has no VmRSS
    // line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void BM_TinyFrameFloodThroughWindow(benchmark::State& run)
{
    std::vector<test::ServerStep> steps;
    QByteArray write;
    for (int i = 0; i < FramesPerWrite; ++i)
        write.append('\0').append('\xC0');
    steps.push_back({test::ServerStep::Kind::Write, QByteArray(1, '\xC0')});
    for (int i = 0; i < Frames / FramesPerWrite; ++i) {
        steps.push_back({test::ServerStep::Kind::Write, write});
        steps.push_back({test::ServerStep::Kind::Pause, {}, 1});
    }
    for (auto _ : run) {
        QTemporaryDir folder;
        Session session;
        MainWindow window(session);
        window.FillChannelCatalogue();
        window.show();
        test::ScriptedKissServer server(steps);
        const LiveServer local{QStringLiteral("127.0.0.1"), server.Start(), false, folder.path()};
        SystemClock clock;
        LiveLink link(local, window.State(), window.Sink(), clock);
        const QString capture = LiveCaptureFilePath(folder.path(), clock);

        std::map<int, double> megabytesAt{{10000, 0}, {100000, 0}, {Frames, 0}};
        QElapsedTimer elapsed;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            // Progress is worked out from the size of the capture file: 330,000 bytes is 10,000
            // frames.
            const auto frames = static_cast<int>(QFileInfo(capture).size() / CapturedPerFrame);
            for (auto& [mark, megabytes] : megabytesAt) {
                // Zero marks a point not yet measured, so each mark is taken once, at the first
                // poll that reaches it. Polls come every 5 ms, so the figure may be taken a few
                // frames after its mark.
                if (frames >= mark && megabytes == 0)
                    megabytes = ResidentMegabytes();
            }
            if (frames >= Frames)
                loop.quit();
        });
        // The loop ends at 600,000 ms (ten minutes) even if the frames did not all arrive, and the
        // counters are still written.
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        elapsed.start();
        link.Start();
        poll.start(5);
        loop.exec();
        run.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        // The link is stopped only after the time has been read, so shutting it down is not
        // counted.
        link.Stop();
        run.counters["frames_per_s"] = Frames / (static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        run.counters["MB_after_10k"] = megabytesAt[10000];
        run.counters["MB_after_100k"] = megabytesAt[100000];
        run.counters["MB_after_1M"] = megabytesAt[Frames];
    }
}
BENCHMARK(BM_TinyFrameFloodThroughWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace skarvel
