/*
 * Opens a spool path for reading and writing, creating it with mode 0644, and returns either a
 * descriptor that the caller then owns and must close, or a message naming what stands at the
 * path. A link or a folder is refused by open itself and recognised from errno. Any other kind of
 * file is found by fstat afterwards.
 */
#include "core/spool_file.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skarvel {

namespace {

struct FileKind {
    mode_t type;
    const char* words;
};

constexpr FileKind OtherKinds[] = {
    {S_IFIFO, "a named pipe"}, {S_IFCHR, "a device"},  {S_IFBLK, "a device"},
    {S_IFDIR, "a folder"},     {S_IFSOCK, "a socket"},
};

QString NoRegularFile(const QString& path, const char* kind)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(" is ") + QString::fromLatin1(kind)
        + QStringLiteral(", not a regular file, and is left as it is");
}

QString CannotOpen(const QString& path, int error)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(" cannot be opened: ")
        + QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

OpenedSpoolFile OpenSpoolFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes a link in the last part fail with ELOOP, and O_NONBLOCK keeps a pipe with
    // no writer from holding up the open.
    const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ELOOP)
            return {-1, NoRegularFile(path, "a symbolic link")};
        if (error == EISDIR)
            return {-1, NoRegularFile(path, "a folder")};
        return {-1, CannotOpen(path, error)};
    }
    struct stat status {};
    // Every failure after a successful open closes the descriptor before returning, so none is
    // left open.
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        return {-1, CannotOpen(path, error)};
    }
    if (!S_ISREG(status.st_mode)) {
        const char* kind = "of another kind";
        // Maps the mode's type bits to words; a type missing from OtherKinds keeps "of another
        // kind".
        for (const FileKind& other : OtherKinds) {
            if ((status.st_mode & S_IFMT) == other.type)
                kind = other.words;
        }
        ::close(descriptor);
        return {-1, NoRegularFile(path, kind)};
    }
    // Non-blocking was only for the opening; reads and writes of a regular file wait as usual.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return {descriptor, {}};
}

}  // namespace skarvel
