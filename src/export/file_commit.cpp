#include "export/file_commit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace skarvel {

namespace {

enum class Commit { CreateNew, Replace };

// A hidden name beside target that nothing else uses.
QString TemporaryNameBeside(const QString& target)
{
    const QFileInfo info(target);
    const QString random = QString::number(QRandomGenerator::global()->generate64(), 36);
    return info.dir().filePath(u'.' + info.fileName() + u'.' + random + u".part"_qs);
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Moves from onto to; with CreateNew only while nothing stands at to.
bool Rename(const QString& from, const QString& to, Commit commit, QString& reason)
{
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (commit == Commit::Replace) {
        if (std::rename(source.constData(), target.constData()) == 0)
            return true;
        reason = SystemError(errno);
        return false;
    }
    // Atomic "create, never replace"; where the file system cannot rename so, a hard link,
    // which is made only where no name stands, does the same.
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const bool unsupported = errno == EINVAL || errno == ENOSYS;
#else
    const bool unsupported = true;
#endif
    if (unsupported && ::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    reason = errno == EEXIST ? QStringLiteral("a file of that name appeared meanwhile") : SystemError(errno);
    return false;
#else
    if (commit == Commit::Replace)
        QFile::remove(to);
    if (QFile::rename(from, to))
        return true;
    reason = QStringLiteral("cannot rename the temporary file");
    return false;
#endif
}

// Everything written reaches the disk before the rename makes it the file.
bool Sync(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

ExportResult CommitText(const QString& path, const TextProducer& produce, Commit commit)
{
    QFile temporary;
    // NewOnly: never a file or link that stood there already. A random name is taken at
    // most a few times over.
    for (int attempt = 0; attempt < 4 && !temporary.isOpen(); ++attempt) {
        temporary.setFileName(TemporaryNameBeside(path));
        temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!temporary.isOpen())
        return NotWritten(path, temporary.errorString());

    QString reason;
    TextStream stream(WriteTo(temporary));
    produce(stream);
    bool done = stream.Finish() && Sync(temporary);
    if (!done)
        reason = temporary.errorString();
    if (done && commit == Commit::Replace)
        temporary.setPermissions(QFileInfo(path).permissions());
    temporary.close();
    done = done && Rename(temporary.fileName(), path, commit, reason);
    if (!done) {
        temporary.remove();
        return NotWritten(path, reason);
    }
    return Written(QStringList{path});
}

}  // namespace

ExportResult WriteNewFile(const QString& path, const std::string& bytes)
{
    return CommitText(path, WholeText(bytes), Commit::CreateNew);
}

ExportResult ReplaceFile(const QString& path, const std::string& bytes)
{
    return CommitText(path, WholeText(bytes), Commit::Replace);
}

ExportResult WriteNewFile(const QString& path, const TextProducer& produce)
{
    return CommitText(path, produce, Commit::CreateNew);
}

ExportResult ReplaceFile(const QString& path, const TextProducer& produce)
{
    return CommitText(path, produce, Commit::Replace);
}

ExportResult Written(const QStringList& paths)
{
    return {true, paths.join(u" and "_qs) + (paths.size() == 1 ? u" has been written"_qs : u" have been written"_qs)};
}

ExportResult NotWritten(const QString& path, const QString& reason)
{
    return {false, path + QStringLiteral(" could not be written: ") + reason};
}

}  // namespace skarvel
