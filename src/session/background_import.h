#pragma once

#include "session/archive_import.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

namespace skarvel {

class Feedback;

// The window's import into the archive, read and decoded on a worker thread (the archive's
// writer adds on one of its own), so the window stays responsive. What the readers tell (log
// lines, progress) reaches the feedback on this object's thread, queued; at the end, the summary
// or why the archive could not be written goes to the log and the status line.
class BackgroundImport : public QObject {
    Q_OBJECT

public:
    BackgroundImport() = default;
    ~BackgroundImport() override;

    bool Running() const { return worker_ != nullptr; }
    // Imports inputs into the archive at path; feedback must outlive the import. Only while none
    // runs.
    void Start(const QString& archive, const QStringList& inputs, Feedback& feedback);
    // Ends an import before its next frame and waits for it: what was read so far goes in and
    // stays. Nothing more is told of it.
    void Stop();

signals:
    void RunningChanged(bool running);
    void Finished();

private:
    void End(quint64 run, const QString& problem, const ImportSummary& summary);
    void Ended();

    std::unique_ptr<QThread> worker_;
    std::atomic<bool> stop_{false};
    Feedback* feedback_ = nullptr;
    // Counts the imports started, so that what a stopped one left queued is told apart.
    quint64 run_ = 0;
};

}  // namespace skarvel
