// What a live frame costs the thread that decodes it when the archive keeps it: the copy handed
// to the archive's writer, which adds it on a thread of its own.
#include "archive/archive_writer.h"
#include "archive/sqlite_store.h"
#include "core/frame_decode.h"
#include "support/test_frames.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace skarvel {
namespace {

void BM_LiveFrameIntoTheArchive(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mission.sqlite");
    ArchiveWriter::Settings settings;
    settings.live = true;
    settings.station = QStringLiteral("QX1ABC");
    ArchiveWriter writer([path](QString& problem) { return OpenSqliteArchive(path, ArchiveAccess::Write, problem); },
                         settings, [](const QString&) {});
    writer.Start();
    Frame frame;
    frame.time = 1661860800000;
    frame.stamp = u"2022-08-30 12:00:00.000";
    frame.live = true;
    int index = 0;
    for (auto _ : state) {
        // A frame of its own each time, as live frames are.
        const QByteArray ax25 = test::PassObcFrame(index++);
        frame.ax25 = ax25;
        const DecodedRecord record = DecodeFrame(frame);
        writer.FrameDecoded({frame, record, StoreOutcome::Stored});
    }
    writer.Finish();
}
BENCHMARK(BM_LiveFrameIntoTheArchive)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skarvel
