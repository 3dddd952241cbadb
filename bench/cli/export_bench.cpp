// Readers and exports on full tables, without the process around them.
#include "core/feedback.h"
#include "core/program_state.h"
#include "export/beacon_csv.h"
#include "export/json_lines.h"
#include "export/mag_files.h"
#include "export/tables_csv.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"
#include "pass_model.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace skarvel;

// The full-size pass: 32,767 frames of each kind.
struct FullPass {
    // Members are set up in the order they are declared, so the folder exists before the two paths
    // below are taken from it.
    QTemporaryDir folder;
    QString capture = folder.filePath("pass.kss");
    QString satnogs = folder.filePath("pass.csv");

    FullPass()
    {
        capturegen::PassSettings settings;
        settings.beacons = RecordLimit;
        settings.obcFrames = RecordLimit;
        settings.start = QDateTime(QDate(2022, 8, 30), QTime(12, 0), Qt::UTC);
        // The pass starts at a fixed time with one frame a second, so every run writes the same
        // files.
        settings.intervalMilliseconds = 1000;
        const auto frames = capturegen::SimulatePass(settings);
        // The same simulated frames are written in both formats, so the two reader benchmarks read
        // one and the same pass.
        Write(capture, capturegen::KissCapture(frames, capturegen::StampKinds::TextOnly));
        Write(satnogs, capturegen::SatnogsExport(frames));
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

// A front end like skarvel-cli without --log: no per-frame texts.
class QuietSink : public Feedback {
public:
    bool ShowsFrameTexts() const override { return false; }
};

const FullPass& Pass()
{
    // This function-local static is built on the first call only, so the files are generated once,
    // when a benchmark first needs them. They stay for the rest of the process.
    static const FullPass pass;
    return pass;
}

const ProgramState& FullTables()
{
    // The capture is read into tables once and shared by every export benchmark, so those
    // benchmarks time only the building of text.
    static const ProgramState state = [] {
        ProgramState loaded;
        QuietSink quiet;
        ReadKissFile(Pass().capture, loaded, quiet);
        return loaded;
    }();
    return state;
}

// The readers with pieces of the size given, the default among them: the size was chosen by them.
void ReaderPieceSizes(benchmark::internal::Benchmark* benchmark)
{
    // Each argument is a piece size in bytes: 64 gives 65,536 and 4096 gives 4,194,304. Each
    // reader receives it through state.range(0).
    for (const qsizetype kibibytes : {64, 256, 1024, 4096})
        benchmark->Arg(kibibytes * 1024);
    benchmark->Unit(benchmark::kMillisecond);
}

void ReadCapture(benchmark::State& state)
{
    const QString capture = Pass().capture;
    for (auto _ : state) {
        // A fresh ProgramState on each iteration means every read starts from empty tables rather
        // than appending to the last one.
        ProgramState program;
        QuietSink quiet;
        ReadKissFile(capture, program, quiet, state.range(0));
        // Taking the OBC count keeps the read from being treated as having no effect.
        benchmark::DoNotOptimize(program.tables.ObcCount);
    }
}
BENCHMARK(ReadCapture)->Apply(ReaderPieceSizes);

void ReadSatnogsExport(benchmark::State& state)
{
    const QString satnogs = Pass().satnogs;
    for (auto _ : state) {
        ProgramState program;
        QuietSink quiet;
        ReadSatnogsCsv(satnogs, program, quiet, state.range(0));
        benchmark::DoNotOptimize(program.tables.ObcCount);
    }
}
BENCHMARK(ReadSatnogsExport)->Apply(ReaderPieceSizes);

void BeaconCsv(benchmark::State& state)
{
    // The German locale writes numbers with a decimal comma, so the locale-dependent exports are
    // timed with separator substitution rather than the plain C form.
    const QLocale locale(QLocale::German, QLocale::Germany);
    const RecordTables& tables = FullTables().tables;
    for (auto _ : state)
        benchmark::DoNotOptimize(BeaconCsvText(tables, locale));
}
BENCHMARK(BeaconCsv)->Unit(benchmark::kMillisecond);

void MagFiles(benchmark::State& state)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    const RecordTables& tables = FullTables().tables;
    for (auto _ : state)
        benchmark::DoNotOptimize(MagFilesTexts(tables, locale));
}
BENCHMARK(MagFiles)->Unit(benchmark::kMillisecond);

void TablesCsv(benchmark::State& state)
{
    const RecordTables& tables = FullTables().tables;
    for (auto _ : state) {
        // Both tables are written on each iteration, so the time given is their sum.
        benchmark::DoNotOptimize(TableCsvText(tables, TableKind::Beacon));
        benchmark::DoNotOptimize(TableCsvText(tables, TableKind::Obc));
    }
}
BENCHMARK(TablesCsv)->Unit(benchmark::kMillisecond);

void JsonLines(benchmark::State& state)
{
    const RecordTables& tables = FullTables().tables;
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonLinesText(tables));
}
BENCHMARK(JsonLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
