/*
 * Turns each complete KISS frame from a socket read into a buffered AX.25 frame and logs it. The
 * frame goes to whichever of the beacon and OBC decoders its tests accept, then to the day's
 * capture file. HandleLiveRead drives this for each read. The capture step rewrites the shared
 * buffer's timestamp, so a file read in progress has its stamp saved and restored around the loop.
 */
#include "app/live_frame.h"

#include "app/clock.h"
#include "app/kiss_stream.h"
#include "app/live_capture.h"
#include "core/beacon_decoder.h"
#include "core/frame_buffer.h"
#include "core/hex_text.h"
#include "core/kiss.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace skarvel {

namespace {

void HandleLiveFrame(const QByteArray& liveBlock, const LiveContext& context)
{
    FrameBuffer& frame = context.state.frame;
    LoadLiveFrame(liveBlock, UtcStampText(context.clock), frame);
    context.sink.LogLine(LiveLogLine(frame));
    if (IsBeaconFrame(frame))
        DecodeBeaconFrame(frame, context.state.tables, context.sink);
    if (IsObcFrame(frame))
        DecodeObcFrame(frame, context.state.tables, context.sink);
    // Capture comes last: it replaces FrameTimestamp with its own stamp plus " UTC", after the
    // decoders have seen the loaded one.
    AppendLiveCapture(liveBlock, context.captureFolder, frame, context.clock, context.sink);
}

}  // namespace

void LoadLiveFrame(QByteArrayView liveBlock, const QString& timestamp, FrameBuffer& frame)
{
    QByteArray escaped = liveBlock.toByteArray();
    // Every FEND is removed, not just the outer ones; unescaping then turns FESC pairs back into
    // FEND and FESC bytes.
    escaped.removeIf([](char c) { return c == Fend; });
    QByteArray text = UnescapeKiss(escaped);
    if (!text.isEmpty())
        text.remove(0, 1);  // the KISS command byte, whatever port or command it names
    // The trailing NUL is part of FrameText, so its size and the hex include it: 141 AX.25 bytes
    // log as len 142.
    text.append('\0');

    frame.FrameText = std::move(text);
    frame.FrameTimestamp = timestamp;
    frame.FrameHex.clear();
    frame.FrameHex.reserve(frame.FrameText.size() * 2);
    for (const char c : std::as_const(frame.FrameText))
        AppendHexByteText(frame.FrameHex, static_cast<std::uint8_t>(c));
    // FrameBytes leaves index 0 unused, so only size − 1 bytes fit from index 1 on; a longer frame
    // is cut there.
    const qsizetype stored = std::min<qsizetype>(frame.FrameText.size(), frame.FrameBytes.size() - 1);
    std::copy_n(frame.FrameText.constData(), stored, frame.FrameBytes.begin() + 1);
}

QString LiveLogLine(const FrameBuffer& frame)
{
    return frame.FrameTimestamp + QStringLiteral(" | len:  | ")
           + QStringLiteral("%1").arg(frame.FrameText.size(), 3, 10, QLatin1Char('0'));
}

void HandleLiveRead(const AssembledFrames& read, const LiveContext& context)
{
    for (int i = 0; i < read.oversizedDropped; ++i)
        context.sink.LogLine(QStringLiteral("KISS frame longer than %1 bytes discarded").arg(MaxKissFrameBytes));
    if (read.frames.isEmpty())
        return;

    // A file read lets us run between two of its frames; its next frames must keep the
    // stamp its own time-stamp frame set, not the one the capture step leaves behind.
    std::optional<QString> readerTimestamp;
    if (context.state.ReadInProgress)
        readerTimestamp = context.state.frame.FrameTimestamp;

    for (const QByteArray& liveBlock : read.frames)
        HandleLiveFrame(liveBlock, context);

    if (readerTimestamp)
        context.state.frame.FrameTimestamp = *readerTimestamp;
    context.sink.SelectChannelAndShow(context.state.SelectedChannel);
}

}  // namespace skarvel
