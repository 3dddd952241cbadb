#include "pass_model.h"
#include "session/session.h"
#include "ui/channel_chart.h"
#include "ui/main_window.h"
#include "ui/record_view.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <qcustomplot.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <random>

namespace skarvel {
namespace {

// The main window on a session of its own.
struct Program {
    Session session;
    MainWindow window{session};
};

// A shown window whose beacon table holds the record limit of noisy values: a slow swing
// with scatter from record to record, as a real sensor gives, so no series is a flat line.
std::unique_ptr<Program> WindowWithFullBeaconTable()
{
    auto program = std::make_unique<Program>();
    MainWindow* window = &program->window;
    window->FillChannelCatalogue();
    window->resize(1280, 900);
    window->show();
    QCoreApplication::processEvents();
    RecordTables& tables = window->State().tables;
    std::mt19937 noise(20220830);
    std::normal_distribution<double> scatter(0.0, 150.0);
    for (int i = 1; i <= RecordLimit; ++i) {
        const QString stamp = u"2022-08-30 %1:%2:%3.000"_qs.arg(i / 3600 % 24, 2, 10, QChar(u'0'))
                                  .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                                  .arg(i % 60, 2, 10, QChar(u'0'));
        auto record = tables.AppendRecord(TableKind::Beacon, stamp, 1661817600000 + 1000LL * i);
        for (int k = 0; k < FirstObcChannel; ++k)
            record->Values[k] = 1000 * std::sin(i / 500.0 + k) + k + scatter(noise);
    }
    return program;
}

// A KISS capture of 32767 beacon and 32767 OBC frames, written once per run.
class FullCapture {
public:
    static const FullCapture& Get()
    {
        static const FullCapture capture;
        return capture;
    }
    bool Ok() const { return ok_; }
    QString Path() const { return folder_.filePath(u"full.kss"_qs); }

private:
    FullCapture()
    {
        capturegen::PassSettings settings;
        settings.beacons = RecordLimit;
        settings.obcFrames = RecordLimit;
        settings.start = QDateTime(QDate(2022, 8, 30), QTime(12, 0), QTimeZone::utc());
        settings.intervalMilliseconds = 1000;
        QFile file(Path());
        ok_ = file.open(QIODevice::WriteOnly)
            && file.write(capturegen::KissCapture(capturegen::SimulatePass(settings))) > 0;
    }

    QTemporaryDir folder_;
    bool ok_ = false;
};

// The process's peak resident memory in MB since it was last reset.
std::optional<double> PeakResidentMegabytes()
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return std::nullopt;
}

// Runs the event loop until the session's load has stored its last batch.
void WaitForLoad(Session& session)
{
    while (session.Load().Running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Writing 5 to clear_refs starts the peak afresh, so earlier work does not count.
void ResetPeakResidentMemory()
{
    QFile clearRefs(u"/proc/self/clear_refs"_qs);
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Peak memory of a fresh window reading the full capture: both tables full, the log holding
// every OBC frame, the chart drawn. Registered first, so no other window has run before it.
void BM_PeakMemoryWithBothTablesFull(benchmark::State& run)
{
    if (!FullCapture::Get().Ok()) {
        run.SkipWithError("capture not written");
        return;
    }
    for (auto _ : run) {
        ResetPeakResidentMemory();
        Program program;
        MainWindow& window = program.window;
        window.FillChannelCatalogue();
        window.show();
        program.session.ReadDroppedFile(FullCapture::Get().Path(), window.Sink());
        WaitForLoad(program.session);
        QCoreApplication::processEvents();
        run.counters["beacons"] = window.State().tables.BeaconCount;
        run.counters["obc"] = window.State().tables.ObcCount;
        run.counters["peak_MB"] = PeakResidentMegabytes().value_or(-1);
    }
}
BENCHMARK(BM_PeakMemoryWithBothTablesFull)->Unit(benchmark::kMillisecond)->Iterations(1);

enum class ChartKind { OneBars, OneLines, ThreeLines, ThreeBars };

// Draws the chart of the kind asked for on channels k, k+1, k+2 of the beacon table.
void DrawChart(MainWindow& window, ChartKind kind, int k)
{
    window.findChild<QCheckBox*>(u"Check1"_qs)->setChecked(kind == ChartKind::OneBars || kind == ChartKind::ThreeBars);
    window.Chart().ChartOneChannel(k);
    if (kind == ChartKind::ThreeLines || kind == ChartKind::ThreeBars)
        window.Chart().ChartThreeChannels(k, k + 1, k + 2);
}

// One redraw, drawing included, of noisy channels over 32767 records.
void ChartFullTable(benchmark::State& run, ChartKind kind)
{
    auto program = WindowWithFullBeaconTable();
    MainWindow& window = program->window;
    auto* plot = window.findChild<QCustomPlot*>(u"MSChart1"_qs);
    int k = 0;
    for (auto _ : run) {
        DrawChart(window, kind, k);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        k = (k + 1) % (FirstObcChannel - 2);
    }
    run.counters["plot_width"] = plot->width();
}

// Redraws of one chart while the user zooms in and out and drags along the records.
void ZoomAndPanFullTable(benchmark::State& run, ChartKind kind)
{
    auto program = WindowWithFullBeaconTable();
    MainWindow& window = program->window;
    auto* plot = window.findChild<QCustomPlot*>(u"MSChart1"_qs);
    DrawChart(window, kind, 3);
    const std::array<QCPRange, 6> views = {
        QCPRange(0.5, RecordLimit + 0.5), QCPRange(1000, 9000), QCPRange(20000, 20400),
        QCPRange(20100, 20500),           QCPRange(100, 30000), QCPRange(15000, 15040)};
    size_t view = 0;
    for (auto _ : run) {
        plot->xAxis->setRange(views[view]);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        view = (view + 1) % views.size();
    }
}

#define SKARVEL_CHART_BENCHMARK(kind)                                                                                  \
    void BM_Chart##kind(benchmark::State& run)                                                                         \
    {                                                                                                                  \
        ChartFullTable(run, ChartKind::kind);                                                                          \
    }                                                                                                                  \
    BENCHMARK(BM_Chart##kind)->Unit(benchmark::kMillisecond);                                                          \
    void BM_ZoomAndPan##kind(benchmark::State& run)                                                                    \
    {                                                                                                                  \
        ZoomAndPanFullTable(run, ChartKind::kind);                                                                     \
    }                                                                                                                  \
    BENCHMARK(BM_ZoomAndPan##kind)->Unit(benchmark::kMillisecond);

SKARVEL_CHART_BENCHMARK(OneBars)
SKARVEL_CHART_BENCHMARK(OneLines)
SKARVEL_CHART_BENCHMARK(ThreeBars)
SKARVEL_CHART_BENCHMARK(ThreeLines)

void BM_ShowRecord(benchmark::State& run)
{
    auto program = WindowWithFullBeaconTable();
    MainWindow* window = &program->window;
    int n = 1;
    for (auto _ : run) {
        window->View().ShowRecord(n);
        n = n % RecordLimit + 1;
    }
}
BENCHMARK(BM_ShowRecord)->Unit(benchmark::kMicrosecond);

// The full capture dropped on the window: decoding on the worker, storing its batches, log,
// progress, the final chart and its drawing. The longest stretch without the event loop running is measured with a
// timer that fires whenever the loop gets a turn.
void BM_ReadFullCaptureThroughWindow(benchmark::State& run)
{
    if (!FullCapture::Get().Ok()) {
        run.SkipWithError("capture not written");
        return;
    }
    Program program;
    MainWindow& window = program.window;
    window.FillChannelCatalogue();
    window.show();
    QCoreApplication::processEvents();

    double longestPauseMs = 0;
    QElapsedTimer sinceTurn;
    QTimer loopTurns;
    loopTurns.setInterval(0);
    QObject::connect(&loopTurns, &QTimer::timeout, [&] {
        longestPauseMs = std::max(longestPauseMs, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
    });

    for (auto _ : run) {
        window.State().tables.SetCount(TableKind::Beacon, 0);
        window.State().tables.SetCount(TableKind::Obc, 0);
        window.ClearLog();
        loopTurns.start();
        sinceTurn.start();
        program.session.ReadDroppedFile(FullCapture::Get().Path(), window.Sink());
        WaitForLoad(program.session);
        // The chart the read ended with is drawn at the loop's next turn.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        loopTurns.stop();
    }
    run.counters["beacons"] = window.State().tables.BeaconCount;
    run.counters["obc"] = window.State().tables.ObcCount;
    run.counters["longest_pause_ms"] = longestPauseMs;
}
BENCHMARK(BM_ReadFullCaptureThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace skarvel
