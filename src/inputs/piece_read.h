#pragma once

#include "core/input_limit.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <span>

namespace skarvel {

// An input file read a piece at a time, each piece from a place the reader chooses into a buffer
// the reader holds: a file of any size takes no more memory than that buffer. Only the bytes the
// file held when it was opened are read, and nothing beyond what a read gave is ever looked at.
//
// It tells when the file changed while it was read, as far as that can be seen cheaply: a read
// that gives fewer bytes than the file held when it was opened, or a size or modification time
// that differ at the end. A file seen to have shrunk or been written anew, looked at before every
// read, is not read further; one that only grew still is, up to the size it had.
class PieceRead {
public:
    // A quarter mebibyte: the readers took as long with pieces of four times that, and longer
    // with a quarter of it (cli_export_bench). A reader holds one buffer of this size.
    static constexpr qsizetype DefaultPieceBytes = qsizetype{256} * 1024;

    // Opens path for reading; why it cannot be read ("cannot read <path>: <reason>", "<path> is
    // larger than ..."), or empty.
    QString Open(const QString& path, qint64 limit = InputFileLimit);

    // The size when it was opened.
    qint64 Size() const { return size_; }

    // The bytes from offset on into buffer: as many as fit, up to the size when opened. Fewer
    // only when the file changed or could not be read: every later read then gives none.
    QByteArrayView Read(qint64 offset, std::span<char> buffer);

    // The bytes from start to end a piece at a time through buffer, each piece handed to take;
    // false when the file failed before end, after the whole pieces it gave.
    bool ReadEach(qint64 start, qint64 end, std::span<char> buffer, const std::function<void(QByteArrayView)>& take);

    // The file changed or could not be read: read no further.
    bool Failed() const { return !failure_.isEmpty(); }

    // Why what was read cannot be trusted, naming the file ("<path> changed while it was being
    // read", "cannot read <path>: <reason>"); empty when it held still. Looks at the size and
    // modification time once more, so it belongs at the end of a read.
    QString Problem();

private:
    void Fail(const QString& problem);
    // Whether size and modification time are still those of when it was opened.
    bool HeldStill() const;
    // Whether the bytes it held when opened can still be read as they were: it grew, or held still.
    bool StillReadable() const;
    // The size and modification time now, or false when they cannot be had.
    bool Stat(qint64& size, qint64& modifiedNanoseconds) const;

    QFile file_;
    qint64 size_ = 0;
    qint64 modified_ = 0;
    QString failure_;
};

}  // namespace skarvel
