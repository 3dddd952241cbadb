#include "core/clock.h"
#include "core/feedback.h"
#include "core/program_state.h"
#include "live/kiss_stream.h"
#include "live/live_frame.h"
#include "session/session.h"
#include "support/test_frames.h"
#include "ui/main_window.h"

#include "capture_encoding.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace skarvel {
namespace {

QByteArray KissObcFrame(int index)
{
    return capturegen::KissDataFrame(test::PassObcFrame(index));
}

QByteArray KissBeaconFrame(int index)
{
    return capturegen::KissDataFrame(test::PassBeaconFrame(index));
}

QByteArray ReadOf200Frames()
{
    QByteArray read;
    for (int i = 0; i < 100; ++i)
        read += KissObcFrame(i) + KissBeaconFrame(i);
    return read;
}

// Both tables full of varied records, as after a long pass.
void FillTables(RecordTables& tables)
{
    for (const TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        tables.SetCount(table, 0);
        for (int i = 1; i <= RecordLimit; ++i) {
            const QString stamp = QStringLiteral("2022-08-30 %1:%2:%3.000")
                                      .arg(i / 3600 % 24, 2, 10, QChar(u'0'))
                                      .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                                      .arg(i % 60, 2, 10, QChar(u'0'));
            auto record = tables.AppendRecord(table, stamp);
            // A table stores its own channels only.
            const TableChannels own = ChannelsOf(table);
            for (int k = own.firstChannel; k < own.firstChannel + own.count; ++k)
                record->Values[static_cast<size_t>(k)] = 1000 * std::sin(i / 500.0 + k) + k;
        }
    }
}

// Runs reads that each refill the last positions of both tables: the tables hold the record
// limit after every read, and no frame is refused for a full table.
void HandleReads(benchmark::State& run, const QByteArray& read, int obcFrames, int beaconFrames, ProgramState& state,
                 Feedback& sink, void (*afterRead)())
{
    QTemporaryDir captureFolder;
    SystemClock clock;
    LiveReception reception(state, sink, clock, LiveCapture(captureFolder.path()));
    KissStreamAssembler assembler;
    for (auto _ : run) {
        state.tables.SetCount(TableKind::Obc, RecordLimit - obcFrames);
        state.tables.SetCount(TableKind::Beacon, RecordLimit - beaconFrames);
        reception.HandleRead(assembler.Feed(read));
        afterRead();
    }
    if (state.tables.ObcCount != RecordLimit || state.tables.BeaconCount != RecordLimit)
        run.SkipWithError("frames were not decoded");
    run.SetItemsProcessed(run.iterations() * (obcFrames + beaconFrames));
}

void NothingAfterRead() {}

// The redraw the refresh asked for happens at the event loop's next turn.
void DrawAfterRead()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Decoding and capture alone.
void BM_LiveReadOneFrame(benchmark::State& run)
{
    ProgramState state;
    Feedback sink;
    FillTables(state.tables);
    HandleReads(run, KissObcFrame(1), 1, 0, state, sink, NothingAfterRead);
}
BENCHMARK(BM_LiveReadOneFrame)->Unit(benchmark::kMicrosecond);

void BM_LiveRead200Frames(benchmark::State& run)
{
    ProgramState state;
    Feedback sink;
    FillTables(state.tables);
    HandleReads(run, ReadOf200Frames(), 100, 100, state, sink, NothingAfterRead);
}
BENCHMARK(BM_LiveRead200Frames)->Unit(benchmark::kMillisecond);

// The main window on a session of its own.
struct Program {
    Session session;
    MainWindow window{session};
};

// A shown window with both tables full and an OBC channel charted over them.
void ShowFullWindow(MainWindow& window)
{
    window.FillChannelCatalogue();
    window.show();
    FillTables(window.State().tables);
    window.Sink().SelectChannelAndShow(30);
    DrawAfterRead();
}

// Decode, record view, chart of an OBC channel over the full table and its drawing, capture.
void BM_LiveReadOneFrameThroughWindow(benchmark::State& run)
{
    Program program;
    MainWindow& window = program.window;
    ShowFullWindow(window);
    HandleReads(run, KissObcFrame(1), 1, 0, window.State(), window.Sink(), DrawAfterRead);
}
BENCHMARK(BM_LiveReadOneFrameThroughWindow)->Unit(benchmark::kMillisecond);

void BM_LiveRead200FramesThroughWindow(benchmark::State& run)
{
    Program program;
    MainWindow& window = program.window;
    ShowFullWindow(window);
    HandleReads(run, ReadOf200Frames(), 100, 100, window.State(), window.Sink(), DrawAfterRead);
}
BENCHMARK(BM_LiveRead200FramesThroughWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skarvel
