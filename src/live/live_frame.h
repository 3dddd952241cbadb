#pragma once

#include "core/clock.h"
#include "core/frame.h"
#include "live/live_capture.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>

namespace skarvel {

class Feedback;
struct AssembledFrames;
struct ProgramState;

// The AX.25 frame of one KISS frame as received: FENDs removed, unescaped, command byte dropped.
QByteArray LiveAx25(QByteArrayView liveBlock);
// The frame the live link received at a moment; a view of ax25 and received.
Frame LiveFrame(QByteArrayView ax25, const UtcStamp& received);

// "<stamp> | len:  | 142": the log pane's line for a live frame, whose length it gives one more,
// as it always has.
QString LiveLogLine(const Frame& frame);

// One frame as the live link received and handled it, for whoever passes it on.
struct ReceivedFrame {
    QByteArrayView ax25;                 // the AX.25 frame: unescaped, without the KISS command byte
    UtcMilliseconds time = UnknownTime;  // when it arrived
    QString captureProblem;              // why it is not in the day's capture; empty when it is
};

// What the live link does with the frames that arrive, and what it keeps from one read to the
// next: the day's capture files and the count of frames that full tables did not take.
class LiveReception {
public:
    LiveReception(ProgramState& state, Feedback& sink, const Clock& clock, LiveCapture capture);

    // The complete frames of one socket read: each is logged (where the sink shows frame texts),
    // decoded, stored and captured; the table stream hears once at the end that they are taken.
    void HandleRead(const AssembledFrames& read);
    // Called for every frame once it is decoded and captured; the frame's bytes last as long
    // as the call.
    void OnFrame(std::function<void(const ReceivedFrame&)> handler) { onFrame_ = std::move(handler); }

private:
    void HandleFrame(const QByteArray& liveBlock);

    ProgramState& state_;
    Feedback& sink_;
    const Clock& clock_;
    LiveCapture capture_;
    std::function<void(const ReceivedFrame&)> onFrame_;
    // Frames of the satellite not stored because their table was full, and whether the log
    // has said so for each table.
    int notStored_ = 0;
    std::array<bool, 2> fullTableLogged_{};
};

}  // namespace skarvel
