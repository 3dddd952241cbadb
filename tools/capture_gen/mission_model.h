#pragma once

#include "pass_model.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace skarvel::capturegen {

// A mission as several ground stations hear it: passes spread over the days, each sending
// frames no other pass sends (counters and uptimes grow across the mission), heard by each
// station or not, and by a station that hears it, most of its frames a little late.
struct MissionSettings {
    int days = 60;
    int satnogsStations = 3;  // beside them, the live capture
    int passesPerDay = 6;
    int frames = 74'000;  // distinct frames over the mission, beacon and OBC frames taking turns
    std::uint64_t seed = 1;
};

// Why the settings make no mission; empty when they make one.
QString MissionProblem(const MissionSettings& settings);

int MissionPasses(const MissionSettings& settings);

// One pass as the stations heard it.
struct HeardPass {
    QDate day;  // UTC; a pass ends before midnight
    int beacons = 0;
    int obcFrames = 0;
    // Per station, the SatNOGS stations first and the live capture last: what it received, in
    // the order it received it; empty when it did not hear the pass. Every frame sent is here
    // at least once.
    std::vector<std::vector<PassFrame>> stations;
};

// The pass-th pass (0 is the first): a function of the settings alone, so a writer can take
// the passes in any order and the same seed gives the same mission.
HeardPass HearPass(const MissionSettings& settings, int pass);

}  // namespace skarvel::capturegen
