#include "inputs/piece_read.h"

#include "inputs/input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace skarvel {

namespace {

QString ChangedWhileRead(const QString& path)
{
    return path + QStringLiteral(" changed while it was being read");
}

}  // namespace

QString PieceRead::Open(const QString& path, qint64 limit)
{
    file_.setFileName(path);
    if (QString problem = OpenInputFile(file_, limit); !problem.isEmpty())
        return problem;
    if (!Stat(size_, modified_))
        return CannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

QByteArrayView PieceRead::Read(qint64 offset, std::span<char> buffer)
{
    if (Failed() || offset >= size_)
        return {};
    // A file shrunk or written anew since it was opened is read no further; a look costs far less
    // than a piece. One that grew, as a capture still being received into does, is read up to
    // the size it had, and told at the end.
    if (!StillReadable()) {
        Fail(ChangedWhileRead(file_.fileName()));
        return {};
    }
    const auto wanted = static_cast<qsizetype>(std::min<qint64>(static_cast<qint64>(buffer.size()), size_ - offset));
    qsizetype got = 0;
    while (got < wanted) {
        const ssize_t count = ::pread(file_.handle(), buffer.data() + got, static_cast<size_t>(wanted - got),
                                      static_cast<off_t>(offset + got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            Fail(CannotRead(file_.fileName(), QString::fromLocal8Bit(std::strerror(errno))));
            break;
        }
        // The file ends before the size it had when it was opened.
        if (count == 0) {
            Fail(ChangedWhileRead(file_.fileName()));
            break;
        }
        got += count;
    }
    return {buffer.data(), got};
}

bool PieceRead::ReadEach(qint64 start, qint64 end, std::span<char> buffer,
                         const std::function<void(QByteArrayView)>& take)
{
    if (buffer.empty())
        return start >= end;
    for (qint64 at = start; at < end;) {
        const auto wanted = static_cast<qsizetype>(std::min<qint64>(static_cast<qint64>(buffer.size()), end - at));
        const QByteArrayView piece = Read(at, buffer.first(static_cast<size_t>(wanted)));
        if (piece.size() < wanted)
            return false;
        take(piece);
        at += wanted;
    }
    return !Failed();
}

QString PieceRead::Problem()
{
    if (!Failed() && !HeldStill())
        Fail(ChangedWhileRead(file_.fileName()));
    return failure_;
}

bool PieceRead::HeldStill() const
{
    qint64 size = 0;
    qint64 modified = 0;
    return Stat(size, modified) && size == size_ && modified == modified_;
}

bool PieceRead::StillReadable() const
{
    qint64 size = 0;
    qint64 modified = 0;
    return Stat(size, modified) && (size > size_ || (size == size_ && modified == modified_));
}

void PieceRead::Fail(const QString& problem)
{
    if (!Failed())
        failure_ = problem;
}

bool PieceRead::Stat(qint64& size, qint64& modifiedNanoseconds) const
{
    struct stat status {};
    if (::fstat(file_.handle(), &status) != 0)
        return false;
    size = status.st_size;
    modifiedNanoseconds = qint64{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
    return true;
}

}  // namespace skarvel
