/*
 * Sends a run's JSON lines either to standard output (for "-") or to a file opened for appending,
 * writing each line through WriteWhole. Write tells the log once when writing starts to fail and
 * once when it works again, with the count dropped in between. A broken pipe (EPIPE) is the one
 * error that makes Write return false.
 */
#include "cli/live_json_output.h"

#include "core/feedback.h"
#include "core/whole_write.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace skarvel {

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

LiveJsonOutput::LiveJsonOutput(const QString& path, Feedback& log) : log_(log)
{
    if (path == QStringLiteral("-")) {
        name_ = QStringLiteral("standard output");
        fd_ = STDOUT_FILENO;
        return;
    }
    name_ = path;
    // O_APPEND puts every write at the current end of the file, and O_CLOEXEC keeps the descriptor
    // from passing to programs started later.
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    // Only a descriptor opened here is owned and closed; standard output is never closed.
    ownsFd_ = fd_ >= 0;
    if (fd_ < 0)
        openProblem_ = path + QStringLiteral(" could not be opened: ") + SystemReason(errno);
}

LiveJsonOutput::~LiveJsonOutput()
{
    if (ownsFd_)
        ::close(fd_);
}

bool LiveJsonOutput::Write(std::string_view line)
{
    const int error = WriteWhole(fd_, QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
    if (error == 0) {
        if (failing_) {
            log_.LogLine(QStringLiteral("%1 is written again; %2 lines were dropped while it could not be")
                             .arg(name_)
                             .arg(droppedWhileFailing_));
        }
        failing_ = false;
        return true;
    }
    // A reader that has gone is not counted as a dropped line, and the caller learns of it through
    // the false result.
    if (error == EPIPE) {
        log_.LogLine(name_ + QStringLiteral(" could not be written: ") + SystemReason(error));
        return false;
    }
    // Only the first error in a run of failures is logged, and droppedWhileFailing_ restarts for
    // that run. For example, three failed writes followed by one that works log "3 lines were
    // dropped", while dropped_ keeps the total for the whole run.
    if (!failing_) {
        log_.LogLine(name_ + QStringLiteral(" could not be written: ") + SystemReason(error)
                     + QStringLiteral("; its lines are dropped until it can be written again"));
        failing_ = true;
        droppedWhileFailing_ = 0;
    }
    ++dropped_;
    ++droppedWhileFailing_;
    return true;
}

}  // namespace skarvel
