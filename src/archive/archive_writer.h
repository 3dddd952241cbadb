#pragma once

#include "archive/archive_store.h"
#include "core/frame_spool.h"
#include "core/record_streams.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace skarvel {

// Opens the archive's store again; null with the problem when it cannot.
using ArchiveOpener = std::function<std::unique_ptr<ArchiveStore>(QString& problem)>;

// The live archive's spool in the capture folder, and its kind.
inline constexpr QStringView ArchiveSpoolName = u"quorrel_archive.spool";
inline constexpr SpoolKind ArchiveSpoolKind{"SKARVEL ARCHIVE SPOOL 1\n", u"archive spool"};

// Adds decoded telemetry frames to the archive on a thread of its own, in batches, so that the
// thread that decodes them (the window's, or a reader's) never waits for the disk. It subscribes
// to a decoded-frame stream, or an import hands it the frames of its inputs.
class ArchiveWriter : public FrameSubscriber {
public:
    struct Settings {
        // Frames received by the live link are kept with the source "live" and this callsign.
        QString station;
        // Live reception: the stream also carries the frames of files the window opens, which the
        // archive does not take; a failing archive is reported once and tried again and again.
        bool live = false;
        int batchFrames = 4096;
        // How long a frame waits at most before its batch goes in, however small.
        std::chrono::milliseconds longestWait{250};
        std::chrono::milliseconds retryInterval{5000};
        // Live frames that wait at most while the archive fails; beyond them the oldest are
        // left to the daily capture file, which can be imported later.
        int mostWaiting = 16384;
        // Live: a spool on disk (ArchiveSpoolName in the capture folder) where frames wait while
        // the archive fails, through a restart too, instead; beyond spoolLimit frames the daily
        // capture holds them. Empty: they wait in memory.
        QString spoolPath;
        qsizetype spoolLimit = 100000;
    };
    // Hears a failure and a recovery, once each, on the writer's thread.
    using Report = std::function<void(const QString& line)>;

    ArchiveWriter(ArchiveOpener open, Settings settings, Report report);
    ~ArchiveWriter() override;
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Opens the archive and starts the writer's thread. An import is refused at once when the
    // archive cannot be opened (the problem); live reception starts all the same and keeps trying.
    QString Start();

    void FrameDecoded(const DecodedFrame& decoded) override;
    // A frame of an input file, or of the live link; waits while the batches before it are full.
    void Take(const Frame& frame, const DecodedRecord& record);

    // Adds what waits and ends the thread; false when an import's frames could not all be added.
    bool Finish();
    // An import's batch could not be added: the problem is reported, no more frames are taken.
    bool Failed() const;
    AddCounts Counts() const;
    qint64 NoTelemetry() const;

private:
    void Run();
    // Takes the next batch out of the waiting frames, when one is due; false when the writer is
    // to end.
    bool NextBatch(std::vector<ArchivedFrame>& batch);
    bool AddBatch(const std::vector<ArchivedFrame>& batch);
    void GiveBack(std::vector<ArchivedFrame>& batch);
    // Drops the oldest waiting frames, which the daily capture holds.
    void LeaveOldestToCapture(size_t frames);
    // Whether frames wait in the spool on disk.
    bool Spooling() const { return spool_ && spool_->Waiting() > 0; }
    // Puts a batch behind those in the spool; frames beyond its bound are left to the capture.
    void Spool(const std::vector<ArchivedFrame>& batch);
    // Adds the spool's frames to the archive, oldest first, batch by batch; false when the
    // archive failed and the rest wait.
    bool AddSpooled();
    // Tells once that the archive is written again.
    void Recovered();
    // How a failure's line ends: the archive is tried again, and where live frames wait.
    QString WaitingWords() const;
    // Waits before the next attempt, unless the program ends.
    void WaitBeforeRetry();

    ArchiveOpener open_;
    Settings settings_;
    Report report_;
    std::unique_ptr<ArchiveStore> store_;
    // Live frames that wait on disk; the writer's thread alone uses it once started.
    std::optional<FrameSpool> spool_;
    std::thread thread_;
    // The source last taken and its file name; only the taking thread uses them.
    QString sourcePath_;
    QString sourceName_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // The frames waiting, in batches: the writer takes the oldest whole.
    std::deque<std::vector<ArchivedFrame>> waiting_;
    size_t waitingFrames_ = 0;
    std::chrono::steady_clock::time_point firstWaiting_;
    bool finishing_ = false;
    bool failed_ = false;
    bool failing_ = false;  // live: the last attempt failed
    qint64 leftToCapture_ = 0;
    AddCounts counts_;
    qint64 noTelemetry_ = 0;
};

}  // namespace skarvel
