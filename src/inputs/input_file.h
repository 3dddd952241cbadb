#pragma once

#include "core/input_limit.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <utility>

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
    CaptureFile(QByteArray fileBytes, std::unique_ptr<QFile> mapping)
        : bytes(std::move(fileBytes)), mapped(std::move(mapping))
    {
    }

    QByteArray bytes;
    std::unique_ptr<QFile> mapped;

    // Gives back the pages of a mapped file outside [from, to), read and done with: they stay
    // in the system's cache, and a read of a large file holds no more of it than it needs.
    // Cheap to call for every frame: it acts 2 MiB at a time.
    void KeepOnly(const char* from, const char* to);

private:
    const char* releasedUpTo_ = nullptr;  // pages before this are given back
    const char* releasedFrom_ = nullptr;  // and from this on
};
CaptureFile ReadCaptureFile(const QString& path, TelemetrySink& sink);

}  // namespace skarvel
