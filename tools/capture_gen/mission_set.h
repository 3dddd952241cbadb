#pragma once

#include "mission_model.h"

#include <QString>
#include <QStringList>

namespace skarvel::capturegen {

struct MissionSetWritten {
    QString problem;    // why the set is not (wholly) written; empty when it is
    QStringList files;  // in the folder, the station exports first, then the days in order
    qint64 bytes = 0;
    qint64 beacons = 0;  // distinct frames of each kind
    qint64 obcFrames = 0;
    qint64 receptions = 0;  // frames as the files hold them, a frame once per station that heard it
};

// Writes the mission into folder (made if missing; files of the same names are replaced):
// station1.csv, station2.csv, ... each the whole export of a SatNOGS station, newest line
// first as SatNOGS lists them, and the live capture's daily files with text stamps, named as
// the live capture names them ("2022-08-30_quorrel.kss"). The passes are taken from the last
// back, so memory holds one pass and one day of the live capture, however long the mission.
MissionSetWritten WriteMissionSet(const MissionSettings& settings, const QString& folder);

}  // namespace skarvel::capturegen
