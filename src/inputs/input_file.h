#pragma once

#include "core/input_limit.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace skarvel {

// Why path cannot be read as an input file of at most limit bytes ("cannot read <path>:
// <reason>", "<path> is larger than 256 MiB and was not read"); empty when it can. Opens the
// file to find out but reads none of it.
QString InputFileProblem(const QString& path, qint64 limit = InputFileLimit);

// "cannot read <path>: <reason>".
QString CannotRead(const QString& path, const QString& reason);

// Opens file (its name set) for reading; the problem, as above, when it cannot be opened or is
// too large.
QString OpenInputFile(QFile& file, qint64 limit);

struct InputFile {
    QByteArray bytes;
    // Why the file was not read, naming it; empty when it was.
    QString problem;
};

// The whole file, or no bytes and the problem. The file is only ever opened for reading.
InputFile ReadInputFile(const QString& path, qint64 limit = InputFileLimit);

}  // namespace skarvel
