#include "inputs/delimited_runs.h"

#include <cstring>

namespace skarvel {

DelimitedRuns::DelimitedRuns(PieceRead& file, char delimiter, qsizetype heldBytes, std::span<char> buffer)
    : file_(file), delimiter_(delimiter), heldBytes_(heldBytes), buffer_(buffer)
{
}

bool DelimitedRuns::Next(Run& run)
{
    // The run given last is done with. Emptied, not cleared: the allocation serves the next run
    // that straddles pieces; one never allocated is left alone, as emptying it would allocate.
    if (!carried_.isEmpty())
        carried_.resize(0);
    for (;;) {
        const char* const from = piece_.data() + runOffset_;
        const auto* found = runOffset_ < piece_.size()
            ? static_cast<const char*>(std::memchr(from, delimiter_, static_cast<size_t>(piece_.size() - runOffset_)))
            : nullptr;
        if (found) {
            const auto at = static_cast<qsizetype>(found - piece_.data());
            const QByteArrayView here = piece_.sliced(runOffset_, at - runOffset_);
            run.start = runStart_;
            run.end = pieceStart_ + at;
            run.delimited = true;
            run.held = !runTooLong_ && carried_.size() + here.size() <= heldBytes_;
            if (run.held && !carried_.isEmpty())
                carried_.append(here);
            run.bytes = !run.held ? QByteArrayView() : carried_.isEmpty() ? here : QByteArrayView(carried_);
            runOffset_ = at + 1;
            runStart_ = run.end + 1;
            runTooLong_ = false;
            return true;
        }
        if (finished_)
            return false;
        CarryRunOver();
        const qint64 next = pieceStart_ + piece_.size();
        piece_ = next < file_.Size() ? file_.Read(next, buffer_) : QByteArrayView();
        pieceStart_ = next;
        runOffset_ = 0;
        if (file_.Failed()) {
            // What the short read gave holds whole runs still; the one it cut is never given.
            finished_ = true;
            continue;
        }
        if (piece_.isEmpty()) {
            finished_ = true;
            run = {runStart_, file_.Size(), false, !runTooLong_, runTooLong_ ? QByteArrayView() : carried_};
            return true;
        }
    }
}

void DelimitedRuns::CarryRunOver()
{
    const QByteArrayView rest = piece_.sliced(runOffset_);
    if (runTooLong_)
        return;
    if (carried_.size() + rest.size() > heldBytes_) {
        runTooLong_ = true;
        carried_.resize(0);
        return;
    }
    carried_.append(rest);
}

}  // namespace skarvel
