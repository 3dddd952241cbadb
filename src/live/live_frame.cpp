/*
 * Turns each complete KISS frame from the live link into a stamped Frame, then logs, decodes and
 * stores it. It is also captured after a time-stamp frame and reported to the OnFrame handler.
 * HandleRead does this for every frame of one read, then tells the table streams once. A full
 * table stops storing but not capturing.
 */
#include "live/live_frame.h"

#include "core/clock.h"
#include "core/feedback.h"
#include "core/frame_decode.h"
#include "core/kiss.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "live/kiss_stream.h"
#include "live/live_capture.h"

#include <optional>
#include <utility>

namespace skarvel {

QByteArray LiveAx25(QByteArrayView liveBlock)
{
    QByteArray escaped = liveBlock.toByteArray();
    // Every FEND goes before unescaping, since the assembler leaves one at each end.
    escaped.removeIf([](char c) { return c == Fend; });
    QByteArray ax25 = UnescapeKiss(escaped);
    if (!ax25.isEmpty())
        ax25.remove(0, 1);  // the KISS command byte, whatever port or command it names
    return ax25;
}

Frame LiveFrame(QByteArrayView ax25, const UtcStamp& received)
{
    return {ax25, received.time, received.text, {}, std::nullopt, true};
}

QString LiveLogLine(const Frame& frame)
{
    // A 141-byte AX.25 frame shows "142"; a 5-byte one shows "006".
    return frame.stamp.toString() + QStringLiteral(" | len:  | ")
        + QStringLiteral("%1").arg(frame.ax25.size() + 1, 3, 10, QLatin1Char('0'));
}

LiveReception::LiveReception(ProgramState& state, Feedback& sink, const Clock& clock, LiveCapture capture)
    : state_(state), sink_(sink), clock_(clock), capture_(std::move(capture))
{
}

void LiveReception::HandleFrame(const QByteArray& liveBlock)
{
    const UtcStamp received = UtcStampNow(clock_);
    const QByteArray ax25 = LiveAx25(liveBlock);
    const Frame frame = LiveFrame(ax25, received);
    if (sink_.ShowsFrameTexts())
        sink_.LogLine(LiveLogLine(frame));
    const DecodedRecord record = DecodeFrame(frame);
    std::optional<TableKind> refusedBy;
    if (StoreRecord(state_.tables, frame, record, state_.streams) == StoreOutcome::TableFull)
        refusedBy = record.table;
    CaptureOutcome captured = capture_.Append(liveBlock, clock_, sink_);
    // Without a capture folder Append returns no stamp, so LastStamp takes the reception time,
    // without " UTC".
    state_.LastStamp = captured.stamp ? std::move(*captured.stamp) : FrameStamp{received.text, received.time};
    QString status = captured.status;
    if (onFrame_)
        onFrame_({frame.ax25, received.time, captured.failed ? captured.status : QString()});

    // A full table freezes the view: the log says so once, the status line every time.
    if (refusedBy) {
        ++notStored_;
        // notStored_ counts across all tables and reads. The flag keeps the log line to once per
        // table for the life of this object.
        bool& logged = fullTableLogged_[static_cast<size_t>(*refusedBy)];
        if (!logged) {
            sink_.LogLine(QStringLiteral("The %1 table is full (%2 records): frames are still captured but no "
                                         "longer shown")
                              .arg(*refusedBy == TableKind::Beacon ? u"beacon"_qs : u"OBC"_qs)
                              .arg(RecordLimit));
            logged = true;
        }
        status += QStringLiteral("; %1 frames not stored (table full)").arg(notStored_);
    }
    sink_.SetStatus(status);
}

void LiveReception::HandleRead(const AssembledFrames& read)
{
    for (int i = 0; i < read.oversizedDropped; ++i)
        sink_.LogLine(QStringLiteral("KISS frame longer than %1 bytes discarded").arg(MaxKissFrameBytes));
    if (read.frames.isEmpty())
        return;

    for (const QByteArray& liveBlock : read.frames)
        HandleFrame(liveBlock);
    // Reached only when a frame came, so a read holding only oversized, dropped frames tells the
    // streams nothing.
    state_.streams.LiveFramesTaken();
}

}  // namespace skarvel
