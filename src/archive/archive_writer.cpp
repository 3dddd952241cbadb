#include "archive/archive_writer.h"

#include "core/frame_decode.h"

#include <QFileInfo>

#include <algorithm>

namespace skarvel {

namespace {

ArchivedFrame CopyOf(const Frame& frame, const DecodedRecord& record, const QString& station, const QString& sourceName)
{
    ArchivedFrame copy;
    copy.SetAx25(frame.ax25.toByteArray());
    copy.table = *record.table;
    copy.values = record.values;
    copy.filled = record.filled;
    copy.time = frame.time;
    copy.stamp = frame.stamp.toUtf8();
    if (frame.live) {
        copy.source = QStringLiteral("live");
        copy.station = station;
    } else {
        copy.source = sourceName;
    }
    return copy;
}

}  // namespace

ArchiveWriter::ArchiveWriter(ArchiveOpener open, Settings settings, Report report)
    : open_(std::move(open)), settings_(std::move(settings)), report_(std::move(report))
{
}

ArchiveWriter::~ArchiveWriter()
{
    Finish();
}

QString ArchiveWriter::Start()
{
    if (settings_.live && !settings_.spoolPath.isEmpty()) {
        spool_.emplace(settings_.spoolPath, settings_.spoolLimit, ArchiveSpoolKind);
        if (const QString problem = spool_->Open(); !problem.isEmpty()) {
            report_(problem + QStringLiteral("; live frames wait in memory while the archive fails"));
            spool_.reset();
        } else if (spool_->Waiting() > 0) {
            report_(QStringLiteral("%1 live frames of an earlier run wait in %2 for the archive")
                        .arg(spool_->Waiting())
                        .arg(spool_->Path()));
        }
    }
    QString problem;
    store_ = open_(problem);
    if (!store_ && !settings_.live)
        return problem;
    if (!store_) {
        failing_ = true;
        report_(problem + WaitingWords());
    }
    thread_ = std::thread([this] { Run(); });
    return {};
}

void ArchiveWriter::FrameDecoded(const DecodedFrame& decoded)
{
    if (!settings_.live || decoded.frame.live)
        Take(decoded.frame, decoded.record);
}

void ArchiveWriter::Take(const Frame& frame, const DecodedRecord& record)
{
    if (!record.table) {
        const std::lock_guard lock(mutex_);
        ++noTelemetry_;
        return;
    }
    // The file's name is found once per file rather than once per frame.
    if (frame.source != sourcePath_) {
        sourcePath_ = frame.source.toString();
        sourceName_ = QFileInfo(sourcePath_).fileName();
    }
    ArchivedFrame copy = CopyOf(frame, record, settings_.station, sourceName_);
    std::unique_lock lock(mutex_);
    const auto batch = static_cast<size_t>(settings_.batchFrames);
    if (settings_.live) {
        if (waitingFrames_ >= static_cast<size_t>(settings_.mostWaiting))
            LeaveOldestToCapture(1);
    } else {
        // An import reads one batch ahead of the writer: the reader, faster, has it ready in time.
        changed_.wait(lock, [&] { return waitingFrames_ < batch || failed_ || !thread_.joinable(); });
        if (failed_ || !thread_.joinable())
            return;
    }
    if (waitingFrames_ == 0)
        firstWaiting_ = std::chrono::steady_clock::now();
    if (waiting_.empty() || waiting_.back().size() >= batch) {
        waiting_.emplace_back();
        // An import fills every batch; live frames come a few at a time.
        if (!settings_.live)
            waiting_.back().reserve(batch);
    }
    waiting_.back().push_back(std::move(copy));
    ++waitingFrames_;
    if (waitingFrames_ == 1 || waitingFrames_ >= batch)
        changed_.notify_all();
}

void ArchiveWriter::LeaveOldestToCapture(size_t frames)
{
    while (frames > 0 && !waiting_.empty()) {
        std::vector<ArchivedFrame>& oldest = waiting_.front();
        const size_t dropped = std::min(frames, oldest.size());
        oldest.erase(oldest.begin(), oldest.begin() + static_cast<std::ptrdiff_t>(dropped));
        if (oldest.empty())
            waiting_.pop_front();
        frames -= dropped;
        waitingFrames_ -= dropped;
        leftToCapture_ += static_cast<qint64>(dropped);
    }
}

bool ArchiveWriter::NextBatch(std::vector<ArchivedFrame>& batch)
{
    std::unique_lock lock(mutex_);
    const auto size = static_cast<size_t>(settings_.batchFrames);
    for (;;) {
        if (finishing_ && (waitingFrames_ == 0 || failed_))
            return false;
        if (waitingFrames_ > 0) {
            const auto due = firstWaiting_ + settings_.longestWait;
            if (waitingFrames_ >= size || finishing_ || std::chrono::steady_clock::now() >= due)
                break;
            changed_.wait_until(lock, due);
        } else if (Spooling()) {
            // Frames wait on disk: the archive is tried again after a while, even when no new
            // frame comes; an empty batch says so.
            changed_.wait_for(lock, settings_.retryInterval);
            if (waitingFrames_ == 0 && !finishing_) {
                batch.clear();
                return true;
            }
        } else {
            changed_.wait(lock);
        }
    }
    // Frames wait in batches already, so that one is handed over whole.
    batch = std::move(waiting_.front());
    waiting_.pop_front();
    waitingFrames_ -= batch.size();
    firstWaiting_ = std::chrono::steady_clock::now();
    changed_.notify_all();
    return true;
}

bool ArchiveWriter::AddBatch(const std::vector<ArchivedFrame>& batch)
{
    QString problem;
    if (!store_)
        store_ = open_(problem);
    AddCounts added;
    if (store_ && store_->Add(batch, added)) {
        const std::lock_guard lock(mutex_);
        counts_ += added;
        return true;
    }
    if (store_)
        problem = store_->Problem();
    // A store that failed is opened afresh next time: the file may have been removed or replaced.
    store_.reset();
    const std::lock_guard lock(mutex_);
    if (!settings_.live) {
        failed_ = true;
        report_(problem);
    } else if (!failing_) {
        failing_ = true;
        report_(problem + WaitingWords());
    }
    changed_.notify_all();
    return false;
}

void ArchiveWriter::GiveBack(std::vector<ArchivedFrame>& batch)
{
    std::unique_lock lock(mutex_);
    waitingFrames_ += batch.size();
    waiting_.push_front(std::move(batch));
    const auto most = static_cast<size_t>(settings_.mostWaiting);
    if (waitingFrames_ > most)
        LeaveOldestToCapture(waitingFrames_ - most);
    lock.unlock();
    WaitBeforeRetry();
}

void ArchiveWriter::WaitBeforeRetry()
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, settings_.retryInterval, [&] { return finishing_; });
}

void ArchiveWriter::Recovered()
{
    const std::lock_guard lock(mutex_);
    if (failing_) {
        failing_ = false;
        report_(QStringLiteral("archive written again"));
    }
}

QString ArchiveWriter::WaitingWords() const
{
    return spool_ ? QStringLiteral("; the archive is tried again, live frames wait in ") + spool_->Path()
                  : QStringLiteral("; the archive is tried again, live frames wait");
}

void ArchiveWriter::Spool(const std::vector<ArchivedFrame>& batch)
{
    qint64 left = 0;
    for (const ArchivedFrame& frame : batch) {
        if (spool_->Append(frame.Ax25(), frame.time) != FrameSpool::Stored::Yes)
            ++left;
    }
    spool_->Sync();
    const std::lock_guard lock(mutex_);
    leftToCapture_ += left;
}

bool ArchiveWriter::AddSpooled()
{
    while (spool_->Waiting() > 0) {
        const std::vector<SpooledFrame> spooled = spool_->FrontFrames(settings_.batchFrames);
        // A frame that cannot be read back is the capture's to keep.
        if (spooled.empty()) {
            const std::lock_guard lock(mutex_);
            ++leftToCapture_;
            spool_->PopFront();
            continue;
        }
        std::vector<ArchivedFrame> batch;
        batch.reserve(spooled.size());
        for (const SpooledFrame& spooledFrame : spooled) {
            // Received live, its stamp written as the live link writes one: no " UTC" behind it.
            const QString stamp = UtcStampText(spooledFrame.time).left(UtcStampLength - 4);
            Frame frame;
            frame.ax25 = spooledFrame.ax25;
            frame.time = spooledFrame.time;
            frame.stamp = stamp;
            frame.live = true;
            const DecodedRecord record = DecodeFrame(frame);
            if (record.table)
                batch.push_back(CopyOf(frame, record, settings_.station, {}));
        }
        if (!AddBatch(batch))
            return false;
        if (!spool_->PopFront(static_cast<qsizetype>(spooled.size()))) {
            // Added but not marked: the next run adds them again, which the archive takes as
            // receptions it holds. Waiting in memory from here on.
            report_(QStringLiteral("the archive spool cannot be written: ") + spool_->ErrorString());
            spool_.reset();
            return true;
        }
    }
    return true;
}

void ArchiveWriter::Run()
{
    // Frames an earlier run left on disk go in before any new one.
    if (Spooling() && AddSpooled())
        Recovered();
    std::vector<ArchivedFrame> batch;
    while (NextBatch(batch)) {
        // Frames on disk go in first, and new ones queue behind them there.
        if (Spooling()) {
            Spool(batch);
            if (AddSpooled())
                Recovered();
            else
                WaitBeforeRetry();
            continue;
        }
        if (AddBatch(batch)) {
            Recovered();
            continue;
        }
        if (!settings_.live)
            return;
        if (spool_) {
            Spool(batch);
            WaitBeforeRetry();
            continue;
        }
        bool ending = false;
        {
            const std::lock_guard lock(mutex_);
            ending = finishing_;
        }
        // A live archive that still fails as the program ends leaves its frames to the capture.
        if (ending) {
            const std::lock_guard lock(mutex_);
            leftToCapture_ += static_cast<qint64>(batch.size() + waitingFrames_);
            waiting_.clear();
            waitingFrames_ = 0;
            return;
        }
        GiveBack(batch);
    }
    // As the program ends, one more try for what waits on disk; what the archive still does
    // not take waits there for the next run.
    if (Spooling() && AddSpooled())
        Recovered();
}

bool ArchiveWriter::Finish()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
        changed_.notify_all();
    }
    const bool running = thread_.joinable();
    if (running)
        thread_.join();
    const std::lock_guard lock(mutex_);
    // Told by the call that ended the thread; the spool lets go of its file for the next run.
    if (running && spool_) {
        if (spool_->Waiting() > 0)
            report_(QStringLiteral("%1 live frames wait in %2; they go into the archive when the program runs again")
                        .arg(spool_->Waiting())
                        .arg(spool_->Path()));
        spool_.reset();
    }
    if (settings_.live && leftToCapture_ > 0) {
        report_(QStringLiteral("%1 live frames are not in the archive; the daily capture files hold them")
                    .arg(leftToCapture_));
        leftToCapture_ = 0;
    }
    return !failed_;
}

bool ArchiveWriter::Failed() const
{
    const std::lock_guard lock(mutex_);
    return failed_;
}

AddCounts ArchiveWriter::Counts() const
{
    const std::lock_guard lock(mutex_);
    return counts_;
}

qint64 ArchiveWriter::NoTelemetry() const
{
    const std::lock_guard lock(mutex_);
    return noTelemetry_;
}

}  // namespace skarvel
