#pragma once

#include "core/input_limit.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace skarvel {

class TelemetrySink;

// Why path cannot be read as an input file of at most limit bytes ("cannot read <path>:
// <reason>", "<path> is larger than 256 MiB and was not read"); empty when it can. Opens the
// file to find out but reads none of it.
QString InputFileProblem(const QString& path, qint64 limit = InputFileLimit);

struct InputFile {
    QByteArray bytes;
    // Why the file was not read, naming it; empty when it was.
    QString problem;
};

// The whole file, or no bytes and the problem. The file is only ever opened for reading.
InputFile ReadInputFile(const QString& path, qint64 limit = InputFileLimit);

// What the capture readers take in: the whole file, or no bytes (the file counts as empty)
// and the sink told of the problem, which names the file and the reason. A regular file is
// mapped where the system can map it: bytes is then a view of the mapping, valid while this
// lives.
struct CaptureFile {
    QByteArray bytes;
    std::unique_ptr<QFile> mapped;
};
CaptureFile ReadCaptureFile(const QString& path, TelemetrySink& sink);

}  // namespace skarvel
