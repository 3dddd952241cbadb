/*
 * Opens and reads input files under a size limit, turning each failure into a message that names
 * the file: OpenInputFile makes the checks, InputFileProblem runs them alone, and ReadInputFile
 * runs them and then reads everything.
 */
#include "inputs/input_file.h"

#include <QFileInfo>

#include <utility>

namespace skarvel {

namespace {

constexpr qint64 Mebibyte = qint64{1024} * 1024;

QString TooLarge(const QString& path, qint64 limit)
{
    // A limit of a whole number of MiB is written as such, 268435456 as "256 MiB"; any other limit
    // in bytes.
    const QString size =
        limit % Mebibyte == 0 ? QStringLiteral("%1 MiB").arg(limit / Mebibyte) : QStringLiteral("%1 bytes").arg(limit);
    return path + QStringLiteral(" is larger than ") + size + QStringLiteral(" and was not read");
}

}  // namespace

QString CannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("cannot read ") + path + QStringLiteral(": ") + reason;
}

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
    // The size test comes after opening, so an unopenable file reports the open error.
    if (file.size() > limit)
        return TooLarge(path, limit);
    return {};
}

QString InputFileProblem(const QString& path, qint64 limit)
{
    QFile file(path);
    return OpenInputFile(file, limit);
}

InputFile ReadInputFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (QString problem = OpenInputFile(file, limit); !problem.isEmpty())
        return {{}, std::move(problem)};
    QByteArray bytes = file.readAll();
    // A read error gives no bytes at all, not the part that was read.
    if (file.error() != QFileDevice::NoError)
        return {{}, CannotRead(file.fileName(), file.errorString())};
    // Checked again once read: files under /proc tell no size beforehand.
    if (bytes.size() > limit)
        return {{}, TooLarge(file.fileName(), limit)};
    return {std::move(bytes), {}};
}

}  // namespace skarvel
