/*
 * Times how a live read of KISS bytes becomes records: the frames built here are split by a
 * KissStreamAssembler and handed to HandleLiveRead along with a temporary capture folder. Each
 * iteration first lowers both table counts by the frames of the read, and after the loop, counts
 * at the record limit show that every frame was stored.
 */
#include "app/clock.h"
#include "app/kiss_stream.h"
#include "app/live_frame.h"
#include "core/frame_buffer.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace skarvel {
namespace {

QByteArray Header(std::string_view signature)
{
    return QByteArray::fromHex(QByteArray(signature.data(), static_cast<qsizetype>(signature.size())));
}

QByteArray KissObcFrame(int seed)
{
    // Byte k is (k * 13 + seed * 7) & 0x7F, so it stays in 0..127; seed 1 gives 7, 20, 33 and so
    // on. The frame is FEND, command byte 0, the header, the payload as Base64, a carriage return
    // and FEND.
    QByteArray payload(92, '\0');
    for (int k = 0; k < 92; ++k)
        payload[k] = static_cast<char>((k * 13 + seed * 7) & 0x7F);
    return QByteArray("\xC0\x00", 2) + Header(ObcHeader) + payload.toBase64() + "\r\xC0";
}

QByteArray KissBeaconFrame(int seed)
{
    QStringList fields;
    // The 44 numbers start at 1000 + seed, so seed 1 gives "1001,...,1044". Unlike the OBC frame,
    // no carriage return comes before the closing FEND.
    for (int i = 0; i < 44; ++i)
        fields << QString::number(1000 + i + seed);
    return QByteArray("\xC0\x00", 2) + Header(BeaconHeader) + ">" + fields.join(',').toLatin1() + "\xC0";
}

// Both tables hold the record limit but for the frames of one read, which the read then fills.
void HandleReads(benchmark::State& run, const QByteArray& read, int obcFrames, int beaconFrames)
{
    QTemporaryDir captureFolder;
    ProgramState state;
    TelemetrySink sink;
    SystemClock clock;
    const LiveContext context{state, sink, clock, captureFolder.path()};
    for (const TableKind table : {TableKind::Beacon, TableKind::Obc})
        state.tables.WritableRecord(table, RecordLimit);

    KissStreamAssembler assembler;
    for (auto _ : run) {
        // This reset runs on every iteration, or the second read would find both tables full. With
        // 100 OBC frames the OBC count starts at RecordLimit - 100.
        state.tables.SetCount(TableKind::Obc, RecordLimit - obcFrames);
        state.tables.SetCount(TableKind::Beacon, RecordLimit - beaconFrames);
        HandleLiveRead(assembler.Feed(read), context);
    }
    if (state.tables.ObcCount != RecordLimit || state.tables.BeaconCount != RecordLimit)
        run.SkipWithError("frames were not decoded");
    // Items are frames, so the reported rate is frames per second.
    run.SetItemsProcessed(run.iterations() * (obcFrames + beaconFrames));
}

// One OBC frame in one read: decode and capture.
void BM_LiveReadOneFrame(benchmark::State& run)
{
    HandleReads(run, KissObcFrame(1), 1, 0);
}
BENCHMARK(BM_LiveReadOneFrame)->Unit(benchmark::kMicrosecond);

// 200 frames, half OBC and half beacon, in one read.
void BM_LiveRead200Frames(benchmark::State& run)
{
    QByteArray read;
    for (int i = 0; i < 100; ++i)
        read += KissObcFrame(i) + KissBeaconFrame(i);
    HandleReads(run, read, 100, 100);
}
BENCHMARK(BM_LiveRead200Frames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skarvel

BENCHMARK_MAIN();
