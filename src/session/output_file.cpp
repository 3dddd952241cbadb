/*
 * Writes skarvel-cli's outputs: standard output through stdio, a device or pipe in place, and a
 * regular or new file through the export module's replace-or-create step once symbolic links are
 * followed. It also builds output names from a base and tells whether two outputs are the same.
 */
#include "session/output_file.h"

#include "export/file_commit.h"
#include "export/mag_files.h"
#include "export/tables_csv.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace skarvel {

namespace {

constexpr QStringView StandardOutput = u"-";
// As many links in a row as the system itself follows.
constexpr int MaxLinks = 40;

QString WriteStandardOutput(const TextProducer& produce)
{
    // errno is cleared so a failed write or flush reports its own error rather than an earlier
    // one.
    errno = 0;
    TextStream stream(
        [](std::string_view piece) { return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size(); });
    produce(stream);
    if (stream.Finish() && std::fflush(stdout) == 0)
        return {};
    return QStringLiteral("standard output could not be written: ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Where a chain of links ends, or empty when it goes round in circles.
QString FinalTarget(const QString& path)
{
    QString target = path;
    // Each round follows one link; a chain longer than MaxLinks, or a loop such as a link to
    // itself, ends with an empty result.
    for (int i = 0; i < MaxLinks; ++i) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            return target;
        // symLinkTarget gives an absolute path, so a relative link is resolved against its own
        // folder.
        target = info.symLinkTarget();
    }
    return {};
}

// A device, a named pipe or a socket takes the bytes as they come, without being replaced.
QString WriteInPlace(const QString& path, const TextProducer& produce)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        TextStream stream(WriteTo(file));
        produce(stream);
        if (stream.Finish() && file.flush())
            return {};
    }
    return path + QStringLiteral(" could not be written: ") + file.errorString();
}

}  // namespace

QString WriteCliOutput(const QString& path, const std::string& bytes)
{
    return WriteCliOutput(path, WholeText(bytes));
}

QString WriteCliOutput(const QString& path, const TextProducer& produce)
{
    if (path == StandardOutput)
        return WriteStandardOutput(produce);
    const QString target = FinalTarget(path);
    if (target.isEmpty())
        return path + QStringLiteral(" could not be written: too many levels of symbolic links");
    const QFileInfo info(target);
    if (info.isDir())
        return path + QStringLiteral(" could not be written: it is a folder");
    // Something that exists but is neither a folder nor a regular file is written in place rather
    // than replaced.
    if (info.exists() && !info.isFile())
        return WriteInPlace(target, produce);
    const ExportResult result = info.exists() ? ReplaceFile(target, produce) : WriteNewFile(target, produce);
    return result.Ok ? QString() : result.Status;
}

QString MagOutputName(const QString& base, Magnetometer magnetometer)
{
    return base + MagFileEnding(magnetometer);
}

QString TableOutputName(const QString& base, TableKind table)
{
    return base + TableCsvEnding(table);
}

bool SameOutput(const QString& first, const QString& second)
{
    // "-" is no file, so it matches only itself and SameFile is never asked about it.
    if (first == StandardOutput || second == StandardOutput)
        return first == second;
    return SameFile(first, second);
}

}  // namespace skarvel
