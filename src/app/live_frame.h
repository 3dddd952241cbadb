#pragma once

#include <QByteArrayView>
#include <QString>

namespace skarvel {

class Clock;
class TelemetrySink;
struct AssembledFrames;
struct FrameBuffer;
struct ProgramState;

// What handling a live frame touches.
struct LiveContext {
    ProgramState& state;
    TelemetrySink& sink;
    const Clock& clock;
    QString captureFolder;
};

// Loads one KISS frame as received into the buffer: FENDs removed, unescaped, command byte
// dropped, one NUL behind, so FrameBytes[1] is the AX.25 frame's first byte.
void LoadLiveFrame(QByteArrayView liveBlock, const QString& timestamp, FrameBuffer& frame);

// "<stamp> | len:  | 142": the log pane's line for the frame in the buffer.
QString LiveLogLine(const FrameBuffer& frame);

// The complete frames of one socket read: each is loaded, logged, decoded and captured; the
// view is refreshed once at the end. A file read that yielded to us keeps its time stamp.
void HandleLiveRead(const AssembledFrames& read, const LiveContext& context);

}  // namespace skarvel
