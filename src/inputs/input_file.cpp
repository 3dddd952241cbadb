#include "inputs/input_file.h"

#include "core/telemetry_sink.h"

#include <QFile>
#include <QFileInfo>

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
