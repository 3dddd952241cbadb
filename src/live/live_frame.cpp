#include "live/live_frame.h"

#include "core/beacon_decoder.h"
#include "core/clock.h"
#include "core/frame_buffer.h"
#include "core/hex_text.h"
#include "core/kiss.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "live/kiss_stream.h"
#include "live/live_capture.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace skarvel {

void LoadLiveFrame(QByteArrayView liveBlock, const UtcStamp& received, FrameBuffer& frame)
{
    QByteArray escaped = liveBlock.toByteArray();
    escaped.removeIf([](char c) { return c == Fend; });
    QByteArray text = UnescapeKiss(escaped);
    if (!text.isEmpty())
        text.remove(0, 1);  // the KISS command byte, whatever port or command it names
    text.append('\0');

    frame.FrameText = std::move(text);
    frame.FrameTimestamp = received.text;
    frame.FrameTime = received.time;
    frame.FrameHex.clear();
    frame.FrameHex.reserve(frame.FrameText.size() * 2);
    for (const char c : std::as_const(frame.FrameText))
        AppendHexByteText(frame.FrameHex, static_cast<std::uint8_t>(c));
    const qsizetype stored = std::min<qsizetype>(frame.FrameText.size(), frame.FrameBytes.size() - 1);
    std::copy_n(frame.FrameText.constData(), stored, frame.FrameBytes.begin() + 1);
}

QString LiveLogLine(const FrameBuffer& frame)
{
    return frame.FrameTimestamp + QStringLiteral(" | len:  | ")
        + QStringLiteral("%1").arg(frame.FrameText.size(), 3, 10, QLatin1Char('0'));
}

LiveReception::LiveReception(ProgramState& state, TelemetrySink& sink, const Clock& clock, LiveCapture capture)
    : state_(state), sink_(sink), clock_(clock), capture_(std::move(capture))
{
}

void LiveReception::HandleFrame(const QByteArray& liveBlock)
{
    FrameBuffer& frame = state_.frame;
    const UtcStamp received = UtcStampNow(clock_);
    LoadLiveFrame(liveBlock, received, frame);
    if (sink_.ShowsFrameTexts())
        sink_.LogLine(LiveLogLine(frame));
    std::optional<TableKind> refusedBy;
    if (IsBeaconFrame(frame) && !DecodeBeaconFrame(frame, state_.tables, sink_))
        refusedBy = TableKind::Beacon;
    if (IsObcFrame(frame) && !DecodeObcFrame(frame, state_.tables, sink_))
        refusedBy = TableKind::Obc;
    const CaptureOutcome captured = capture_.Append(liveBlock, frame, clock_, sink_);
    QString status = captured.status;
    if (onFrame_) {
        // FrameText holds the frame and the NUL behind it.
        onFrame_(
            {QByteArrayView(frame.FrameText).chopped(1), received.time, captured.failed ? captured.status : QString()});
    }

    // A full table freezes the view: the log says so once, the status line every time.
    if (refusedBy) {
        ++notStored_;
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

    // A file read lets us run between two of its frames; its next frames must keep the
    // stamp its own time-stamp frame set, not the one the capture step leaves behind.
    std::optional<UtcStamp> readerTimestamp;
    if (state_.ReadInProgress)
        readerTimestamp = UtcStamp{state_.frame.FrameTimestamp, state_.frame.FrameTime};

    for (const QByteArray& liveBlock : read.frames)
        HandleFrame(liveBlock);

    if (readerTimestamp) {
        state_.frame.FrameTimestamp = readerTimestamp->text;
        state_.frame.FrameTime = readerTimestamp->time;
    }
    sink_.ShowLiveRecords(state_.SelectedChannel);
}

}  // namespace skarvel
