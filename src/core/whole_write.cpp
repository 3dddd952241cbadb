/*
 * Loops on write until every byte is out, retrying after EINTR; a failure, or a write of zero
 * bytes reported as EIO, cuts what this call appended from a regular file, but only while the file
 * still ends where the descriptor stands.
 */
#include "core/whole_write.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace skarvel {

int WriteWhole(int fd, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, static_cast<size_t>(bytes.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int error = n < 0 ? errno : EIO;
        // The descriptor stands right after our bytes, at the file's end unless someone wrote since.
        const off_t end = written > 0 ? ::lseek(fd, 0, SEEK_CUR) : -1;
        struct stat status = {};
        if (end >= written && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == end
            && ::ftruncate(fd, end - written) == 0)
            ::lseek(fd, end - written, SEEK_SET);
        return error;
    }
    return 0;
}

}  // namespace skarvel
