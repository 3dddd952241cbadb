/*
 * Reads a dropped capture file by matching its extension against a small table of readers.
 */
#include "ui/dropped_file.h"

#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "inputs/kiss_file_reader.h"
#include "inputs/satnogs_reader.h"

#include <QFileInfo>

namespace skarvel {

namespace {

struct InputReader {
    QStringView extension;
    void (*read)(const QString& path, ProgramState& state, TelemetrySink& sink);
};

constexpr InputReader InputReaders[] = {
    {u"kss", ReadKissFile},
    {u"csv", ReadSatnogsCsv},
};

}  // namespace

void ReadDroppedFile(const QString& path, ProgramState& state, TelemetrySink& sink)
{
    // The path becomes the input path and is shown before the reader runs, even for a file that is
    // then refused.
    state.InputPath = path;
    sink.SetStatus(u"OLE File: "_qs + path);
    sink.ProcessEvents();
    // Only the file name's own extension counts, not a full stop in a folder name.
    const QString extension = QFileInfo(path).suffix();
    for (const InputReader& reader : InputReaders) {
        // Extensions compare without regard to case, so "x.KSS" goes to ReadKissFile.
        if (extension.compare(reader.extension, Qt::CaseInsensitive) == 0) {
            reader.read(path, state, sink);
            return;
        }
    }
    sink.SetStatus(path + u" is not a valid input file!"_qs);
}

}  // namespace skarvel
