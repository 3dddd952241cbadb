#include "inputs/input_file.h"

#include "core/telemetry_sink.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace skarvel {

namespace {

constexpr qint64 Mebibyte = qint64{1024} * 1024;

QString CannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("cannot read ") + path + QStringLiteral(": ") + reason;
}

QString TooLarge(const QString& path, qint64 limit)
{
    const QString size =
        limit % Mebibyte == 0 ? QStringLiteral("%1 MiB").arg(limit / Mebibyte) : QStringLiteral("%1 bytes").arg(limit);
    return path + QStringLiteral(" is larger than ") + size + QStringLiteral(" and was not read");
}

// Opens file for reading; the problem when it cannot be opened or is too large.
QString OpenInputFile(QFile& file, qint64 limit)
{
    const QString path = file.fileName();
    const QFileInfo info(path);
    if (info.isDir())
        return CannotRead(path, QStringLiteral("it is a folder"));
    // Opening a named pipe would wait for a writer, and a device may never end.
    if (info.exists() && !info.isFile())
        return CannotRead(path, QStringLiteral("it is not a regular file"));
    if (!file.open(QIODevice::ReadOnly))
        return CannotRead(path, file.errorString());
    if (file.size() > limit)
        return TooLarge(path, limit);
    return {};
}

}  // namespace

QString InputFileProblem(const QString& path, qint64 limit)
{
    QFile file(path);
    return OpenInputFile(file, limit);
}

namespace {

// The rest of an opened file, read whole.
InputFile ReadOpenedFile(QFile& file, qint64 limit)
{
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, CannotRead(file.fileName(), file.errorString())};
    // Checked again once read: files under /proc tell no size beforehand.
    if (bytes.size() > limit)
        return {{}, TooLarge(file.fileName(), limit)};
    return {std::move(bytes), {}};
}

}  // namespace

InputFile ReadInputFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (QString problem = OpenInputFile(file, limit); !problem.isEmpty())
        return {{}, std::move(problem)};
    return ReadOpenedFile(file, limit);
}

void CaptureFile::KeepOnly(const char* from, const char* to)
{
#ifdef Q_OS_LINUX
    if (!mapped)
        return;
    // Whole 2 MiB stretches on 2 MiB boundaries: the system may hold the file's cache in pages
    // that large, and giving back part of one would first split it.
    constexpr std::uintptr_t Step = 2 * 1024 * 1024;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    if (!releasedUpTo_) {
        releasedUpTo_ = begin;
        releasedFrom_ = end;
    }
    // Nothing outside the file is ever given back, whatever is asked.
    if (!from || !to || from < begin || to > end || from > to)
        return;
    const auto down = [](const char* at, std::uintptr_t unit) {
        return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(at) & ~(unit - 1));
    };
    const auto up = [](const char* at, std::uintptr_t unit) {
        return reinterpret_cast<const char*>((reinterpret_cast<std::uintptr_t>(at) + unit - 1) & ~(unit - 1));
    };
    const auto giveBack = [](const char* first, const char* last) {
        ::madvise(const_cast<char*>(first), static_cast<size_t>(last - first), MADV_DONTNEED);
    };
    // A page that holds a byte still needed, or one beyond the file's edges, is kept.
    const char* const frontEnd = std::max(down(from, Step), up(begin, page));
    if (frontEnd - releasedUpTo_ >= static_cast<std::ptrdiff_t>(Step)) {
        giveBack(up(releasedUpTo_, page), frontEnd);
        releasedUpTo_ = frontEnd;
    }
    const char* const backStart = std::min(up(to, Step), down(end, page));
    if (releasedFrom_ - backStart >= static_cast<std::ptrdiff_t>(Step)) {
        giveBack(backStart, down(releasedFrom_, page));
        releasedFrom_ = backStart;
    }
#else
    (void)from;
    (void)to;
#endif
}

CaptureFile ReadCaptureFile(const QString& path, TelemetrySink& sink)
{
    auto file = std::make_unique<QFile>(path);
    QString problem = OpenInputFile(*file, InputFileLimit);
    if (problem.isEmpty() && file->size() > 0) {
        // Mapped, the page cache is read in place: no copy of the file, no memory of our own.
        const qint64 size = file->size();
        if (const uchar* mapped = file->map(0, size)) {
            const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size);
            return {view, std::move(file)};
        }
    }
    InputFile input = problem.isEmpty() ? ReadOpenedFile(*file, InputFileLimit) : InputFile{{}, std::move(problem)};
    if (!input.problem.isEmpty())
        sink.InputNotRead(input.problem);
    return {std::move(input.bytes), nullptr};
}

}  // namespace skarvel
