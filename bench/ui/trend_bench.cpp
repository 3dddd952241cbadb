// The trend of an archive range on a generated archive of 1,000,000 records per kind over two
// years: opening the trend of one channel over the whole archive, each zoom or pan step, the
// range dialog's count, and the window's peak memory with the range and its trend open. The
// archive is made once in the work folder and kept for later runs; with SKARVEL_TREND_SERVER the
// same runs read a copy of it on a PostgreSQL server.
#include "archive_window.h"

#include "archive/archive_copy.h"
#include "archive/archive_open.h"
#include "archive/sqlite_store.h"
#include "mission_model.h"
#include "ui/trend_chart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <qcustomplot.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace skarvel {
namespace {

constexpr int RecordsPerKind = 1'000'000;
const capturegen::MissionSettings Mission{730, 1, 8, 2 * RecordsPerKind, 24};

// The archive of the mission, made on first use: every station's receptions added as an
// import adds them.
QString MissionArchive()
{
    const QString folder = QStringLiteral(SKARVEL_TREND_WORK);
    const QString path = folder + u"/mission_two_years.sqlite"_qs;
    const QString done = path + u".complete"_qs;
    if (QFile::exists(done))
        return path;
    QDir().mkpath(folder);
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
    QString problem;
    const auto store = OpenSqliteArchive(path, ArchiveAccess::Write, problem);
    if (!store)
        qFatal("%s", qPrintable(problem));
    std::vector<ArchivedFrame> batch;
    AddCounts counts;
    const auto flush = [&] {
        if (!store->Add(batch, counts))
            qFatal("%s", qPrintable(store->Problem()));
        batch.clear();
    };
    for (int pass = 0; pass < capturegen::MissionPasses(Mission); ++pass) {
        const capturegen::HeardPass heard = capturegen::HearPass(Mission, pass);
        for (size_t station = 0; station < heard.stations.size(); ++station) {
            for (const capturegen::PassFrame& sent : heard.stations[station]) {
                Frame frame;
                frame.ax25 = sent.frame;
                const DecodedRecord record = DecodeFrame(frame);
                if (!record.table)
                    continue;
                ArchivedFrame archived;
                archived.SetAx25(sent.frame);
                archived.table = *record.table;
                archived.values = record.values;
                archived.filled = record.filled;
                archived.time = sent.utc.toMSecsSinceEpoch();
                archived.stamp = sent.utc.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_qs).toUtf8();
                archived.source = station + 1 == heard.stations.size() ? u"live"_qs : u"station1.csv"_qs;
                batch.push_back(std::move(archived));
            }
        }
        if (batch.size() >= 4096)
            flush();
    }
    flush();
    QFile(done).open(QIODevice::WriteOnly);
    return path;
}

// The archive the benchmarks read: the mission's file, or with SKARVEL_TREND_SERVER (a PostgreSQL
// database's address) the same records, copied there on first use.
QString TrendArchive()
{
    static const QString archive = [] {
        const QString file = MissionArchive();
        const QString server = qEnvironmentVariable("SKARVEL_TREND_SERVER");
        if (server.isEmpty())
            return file;
        QString problem;
        const auto target = OpenArchive(server, ArchiveAccess::Write, problem);
        const auto source = OpenSqliteArchive(file, ArchiveAccess::Read, problem);
        if (!target || !source)
            qFatal("%s", qPrintable(problem));
        if (target->Tally(TableKind::Beacon, {}).value().records == 0 && !CopyArchive(*source, *target, {}, problem))
            qFatal("%s", qPrintable(problem));
        return server;
    }();
    return archive;
}

// A shown plot of a window's size with a trend on it.
struct TrendWindow {
    QCustomPlot plot;
    TrendChart trend{&plot, [](int, UtcMilliseconds) {}};

    TrendWindow()
    {
        plot.resize(1100, 420);
        plot.show();
        QCoreApplication::processEvents();
    }
};

// From opening the archive to the drawn chart of one channel over all of it.
void BM_TrendOpenWholeArchive(benchmark::State& run)
{
    const QString path = TrendArchive();
    TrendWindow window;
    int channel = 2;
    for (auto _ : run) {
        QString problem;
        std::unique_ptr<ArchiveView> archive = ArchiveView::Open(path, problem);
        window.trend.SetArchive(archive.get(), WholeArchive(*archive));
        window.trend.ShowChannels({channel}, false);
        run.PauseTiming();
        window.trend.SetArchive(nullptr, {});
        channel = channel % (FirstObcChannel - 1) + 1;
        run.ResumeTiming();
    }
}
BENCHMARK(BM_TrendOpenWholeArchive)->Unit(benchmark::kMillisecond);

// One zoom step (half or twice the span, about its middle) or pan step (a tenth of the span).
void ZoomOrPan(benchmark::State& run, bool zoom)
{
    const QString path = TrendArchive();
    QString problem;
    std::unique_ptr<ArchiveView> archive = ArchiveView::Open(path, problem);
    const TimeRange whole = WholeArchive(*archive);
    TrendWindow window;
    window.trend.SetArchive(archive.get(), whole);
    window.trend.ShowChannels({FirstObcChannel + 1}, false);
    const std::int64_t onePass = 15 * 60'000;
    std::int64_t span = *whole.to - *whole.from;
    std::int64_t middle = *whole.from + span / 3;
    bool narrowing = true;
    std::mt19937_64 chance(7);
    for (auto _ : run) {
        if (zoom) {
            if (narrowing && span / 2 < onePass)
                narrowing = false;
            else if (!narrowing && span * 2 > *whole.to - *whole.from)
                narrowing = true;
            span = narrowing ? span / 2 : span * 2;
        } else {
            span = 30LL * 24 * 3'600'000;
            middle += (chance() % 2 == 0 ? 1 : -1) * span / 10;
            middle = std::clamp(middle, *whole.from + span, *whole.to - span);
        }
        window.trend.SetVisible(middle - span / 2, middle + span / 2);
    }
}

void BM_TrendZoomStep(benchmark::State& run)
{
    ZoomOrPan(run, true);
}
BENCHMARK(BM_TrendZoomStep)->Unit(benchmark::kMillisecond);

void BM_TrendPanStepOverAMonth(benchmark::State& run)
{
    ZoomOrPan(run, false);
}
BENCHMARK(BM_TrendPanStepOverAMonth)->Unit(benchmark::kMillisecond);

// The range dialog's count of a range as its bounds change.
void BM_RangeCount(benchmark::State& run)
{
    QString problem;
    std::unique_ptr<ArchiveView> archive = ArchiveView::Open(TrendArchive(), problem);
    const TimeRange whole = WholeArchive(*archive);
    std::mt19937_64 chance(3);
    const auto span = static_cast<std::uint64_t>(*whole.to - *whole.from);
    for (auto _ : run) {
        std::int64_t from = *whole.from + static_cast<std::int64_t>(chance() % span);
        std::int64_t to = *whole.from + static_cast<std::int64_t>(chance() % span);
        if (from > to)
            std::swap(from, to);
        benchmark::DoNotOptimize(archive->Tally({from, to}));
    }
}
BENCHMARK(BM_RangeCount)->Unit(benchmark::kMillisecond);

// The window with the whole archive open as a range (its newest records in the tables) and
// the trend of a channel over it: the process's peak memory.
void BM_WindowPeakMemoryWithTheRangeOpen(benchmark::State& run)
{
    const QString path = TrendArchive();
    for (auto _ : run)
        ArchiveWindow window(path);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    run.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WindowPeakMemoryWithTheRangeOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace skarvel
