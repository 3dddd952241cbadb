// skarvel-cli --kiss-tcp against a local KISS server that sends telemetry frames as fast as the
// tool takes them, JSON to /dev/null: frames per second, and the tool's peak memory after
// 10,000 and after 1,000,000 frames, which must not differ by more than a few MB; then the
// million again with the day's capture written too. The server closes after its last frame,
// which ends the run (no --reconnect).
#include "live/scripted_kiss_server.h"
#include "support/test_frames.h"

#include "capture_encoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace skarvel {
namespace {

// Frames per write of the server: a few hundred kilobytes, as a busy server's backlog.
constexpr int FramesPerWrite = 1000;

// Half OBC frames, half beacons of a simulated pass, each one record.
QByteArray WriteOfFrames()
{
    QByteArray write;
    for (int i = 0; i < FramesPerWrite; ++i) {
        const int index = i / 2 % 36;
        write += capturegen::KissDataFrame(i % 2 ? test::PassBeaconFrame(index) : test::PassObcFrame(index));
    }
    return write;
}

void BM_LiveRunWithJsonToDevNull(benchmark::State& run)
{
    const auto frames = static_cast<int>(run.range(0));
    const bool capture = run.range(1) != 0;
    const QByteArray write = WriteOfFrames();
    std::vector<test::ServerStep> steps(static_cast<size_t>(frames / FramesPerWrite),
                                        {test::ServerStep::Kind::Write, write});
    for (auto _ : run) {
        QTemporaryDir folder;
        test::ScriptedKissServer server(steps);
        const quint16 port = server.Start();
        const QString peakFile = folder.filePath(QStringLiteral("peak"));
        QProcess cli;
        QElapsedTimer elapsed;
        elapsed.start();
        // Peak resident memory in kB, as the system counted it for the whole run.
        QStringList arguments{QStringLiteral("-f"),
                              QStringLiteral("%M"),
                              QStringLiteral("-o"),
                              peakFile,
                              QStringLiteral(SKARVEL_CLI_PATH),
                              QStringLiteral("--kiss-tcp"),
                              QStringLiteral("127.0.0.1:%1").arg(port),
                              QStringLiteral("--json"),
                              QStringLiteral("/dev/null")};
        if (capture)
            arguments << QStringLiteral("--capture-dir") << folder.path();
        cli.start(QStringLiteral("/usr/bin/time"), arguments);
        cli.waitForFinished(-1);
        const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
        run.SetIterationTime(seconds);
        if (!server.Failure().isEmpty())
            run.SkipWithError(qPrintable(server.Failure()));
        // The run ends with status 1 when the server closes; time says so on a line before its count.
        QFile peak(peakFile);
        peak.open(QIODevice::ReadOnly);
        // Its last line counts the frames it received: all of them, or the figures are void.
        const QByteArray summary = cli.readAllStandardError().trimmed().split('\n').last();
        const qsizetype afterTime = summary.indexOf(' ') + 1;
        run.counters["frames_received"] = summary.mid(afterTime, summary.indexOf(" frames") - afterTime).toDouble();
        run.counters["frames_per_s"] = frames / seconds;
        run.counters["peak_MB"] = peak.readAll().trimmed().split('\n').last().toDouble() / 1024;
    }
}
BENCHMARK(BM_LiveRunWithJsonToDevNull)
    ->ArgNames({"frames", "capture"})
    ->Args({10000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace skarvel

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
