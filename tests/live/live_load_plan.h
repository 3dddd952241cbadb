#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

namespace skarvel::test {

// One thing the test server does, in order.
struct ServerStep {
    enum class Kind {
        Write,    // bytes in one write, flushed to the socket before the next step
        Pause,    // milliseconds of doing nothing
        Restart,  // the server dies: connection and port closed for milliseconds, then it
                  // listens on the same port again and takes the link's next connection
    };
    Kind kind;
    QByteArray bytes;
    int milliseconds = 0;
};

// A KISS stream as a busy, unreliable server delivers it: bursts of many frames in one write,
// frames trickled a byte or a few at a time, noise up to the first FEND of each connection,
// junk frames and runs of FENDs between frames, one run of noise too long to be a frame, and
// restarts that cut a frame off half-way, each followed by a backlog of hundreds of frames in
// one write.
struct LoadPlan {
    std::vector<ServerStep> steps;
    // Every KISS frame the link must hand on, in order and exactly as sent: the telemetry
    // frames and the junk frames between them. Cut-off frames and overlong noise are not here.
    QList<QByteArray> blocks;
    int beacons = 0;
    int obcFrames = 0;
    int junkFrames = 0;
    int cutOffFrames = 0;
    int overlongRuns = 0;
    int writes = 0;
};

// The same seed gives the same plan. frames telemetry frames are generated, half beacons
// and half OBC frames; restarts of them are cut off instead of sent whole.
LoadPlan MakeLoadPlan(std::uint32_t seed, int frames, int restarts);

}  // namespace skarvel::test
