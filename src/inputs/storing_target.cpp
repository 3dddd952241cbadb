/*
 * Stores a reader's frames in the program state. ReadIntoState builds one target per read, hands
 * the reader the state's last stamp and calls Finish once the reader returns. TakeFrame sends each
 * frame through the streams' filter, optionally logs OBC hex and stores it. It counts the frames
 * that full tables refused, and Finish reports that count.
 */
#include "inputs/storing_target.h"

#include "core/hex_text.h"
#include "core/program_state.h"
#include "core/record_store.h"

#include <algorithm>
#include <cstdint>

namespace skarvel {

namespace {

// The frame's hex followed by "|", built in one allocation.
QString ObcLogLine(QByteArrayView ax25)
{
    // Two characters per byte plus the separator: 3 bytes give 7 characters.
    QString line(2 * ax25.size() + 1, Qt::Uninitialized);
    QChar* out = line.data();
    for (char byte : ax25) {
        for (char digit : HexPairs[static_cast<std::uint8_t>(byte)])
            *out++ = QLatin1Char(digit);
    }
    *out = u'|';
    return line;
}

}  // namespace

StoringTarget::StoringTarget(const QString& path, ProgramState& state, Feedback& feedback)
    : PassingReadTarget(feedback), path_(path), state_(state)
{
}

void StoringTarget::ReserveRecords(int frames)
{
    if (frames <= 0)
        return;
    // At least doubling, so many small files read one after another do not copy the
    // table once per file.
    for (TableKind table : {TableKind::Beacon, TableKind::Obc}) {
        const int count = state_.tables.Count(table);
        state_.tables.Reserve(table, std::min(std::max(count + frames, 2 * count), RecordLimit));
    }
}

void StoringTarget::TakeFrame(const Frame& frame, QByteArrayView identity, const DecodedRecord& record, bool logsObcHex)
{
    // A frame the streams refuse is neither logged nor stored.
    if (!state_.streams.Admits(identity, frame.time, record.table))
        return;
    if (logsObcHex && record.table == TableKind::Obc && feedback_.ShowsFrameTexts())
        feedback_.LogLine(ObcLogLine(frame.ax25));
    // Only a full table counts here; other store outcomes go uncounted.
    if (StoreRecord(state_.tables, frame, record, state_.streams) == StoreOutcome::TableFull)
        ++notStored_;
}

void StoringTarget::Finish()
{
    if (notStored_ > 0)
        feedback_.LogLine(QStringLiteral("frames not stored (table full): %1").arg(notStored_));
    feedback_.SetBusy(false);
    state_.streams.LoadFinished(path_);
    feedback_.SetProgressVisible(false);
}

ReadOutcome ReadIntoState(TargetReader reader, const QString& path, ProgramState& state, Feedback& feedback,
                          qsizetype pieceBytes)
{
    // The target keeps a reference to path, which lives until this call returns.
    StoringTarget target(path, state, feedback);
    const ReadOutcome outcome = reader(path, state.LastStamp, target, pieceBytes);
    // Finish runs whatever the outcome, including Reported and Empty reads.
    target.Finish();
    return outcome;
}

}  // namespace skarvel
