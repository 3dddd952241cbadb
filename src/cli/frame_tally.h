#pragma once

#include "core/channel_catalogue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

#include <optional>

namespace skarvel {

// What skarvel-cli counts of the frames its inputs hold, for the summary. With dedupe, a
// telemetry frame whose AX.25 bytes equal those of one read before, from any input, is dropped:
// a pass read from one's own capture and from the SatNOGS export is counted once.
class FrameTally {
public:
    explicit FrameTally(bool dedupe) : dedupe_(dedupe) {}

    // A frame an input held and its table (none: no telemetry); whether it is to be decoded.
    bool Take(QByteArrayView frame, std::optional<TableKind> table);
    void RecordAppended() { ++appended_; }

    bool Dedupes() const { return dedupe_; }
    int NoTelemetry() const { return noTelemetry_; }
    int Dropped() const { return dropped_; }
    // Telemetry frames decoded that a full table did not take.
    int NotStored() const { return decoded_ - appended_; }

private:
    bool dedupe_;
    // SHA-256 of each telemetry frame read: equal digests are equal frames, and the set stays
    // small however large the frames.
    QSet<QByteArray> seen_;
    int noTelemetry_ = 0;
    int dropped_ = 0;
    int decoded_ = 0;
    int appended_ = 0;
};

}  // namespace skarvel
