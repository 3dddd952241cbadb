#pragma once

#include <QString>

#include <string_view>

namespace skarvel {

class Feedback;

// Where a live run's JSON lines go: a file, appended to so that a restarted station keeps what
// it wrote before, or standard output ("-"). Each line is written whole or not at all, so the
// file always ends with a whole line. While lines cannot be written (a full disk) they are
// dropped and counted, never kept: the log hears once when writing fails and once when it
// works again, with the count dropped. Only a pipe whose reader has gone ends it for good.
class LiveJsonOutput {
public:
    LiveJsonOutput(const QString& path, Feedback& log);
    ~LiveJsonOutput();
    LiveJsonOutput(const LiveJsonOutput&) = delete;
    LiveJsonOutput& operator=(const LiveJsonOutput&) = delete;

    // Empty once open, else why the file could not be opened, naming it.
    const QString& OpenProblem() const { return openProblem_; }
    // One line with its line end; false once the output's reader has gone for good.
    bool Write(std::string_view line);
    // The lines dropped in the whole run.
    qint64 Dropped() const { return dropped_; }

private:
    QString name_;
    Feedback& log_;
    int fd_ = -1;
    bool ownsFd_ = false;
    QString openProblem_;
    bool failing_ = false;
    qint64 dropped_ = 0;
    qint64 droppedWhileFailing_ = 0;
};

}  // namespace skarvel
