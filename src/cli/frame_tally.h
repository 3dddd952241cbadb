#pragma once

#include "core/channel_catalogue.h"
#include "core/reception_time.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

#include <array>
#include <optional>

namespace skarvel {

// What skarvel-cli counts of the frames its inputs hold, for the summary. With dedupe, a
// telemetry frame whose AX.25 bytes equal those of one read before, from any input, is dropped:
// a pass read from one's own capture and from the SatNOGS export is counted once.
class FrameTally {
public:
    explicit FrameTally(bool dedupe) : dedupe_(dedupe) {}

    // A frame an input held, the table its kind belongs to (none: no telemetry) and its reception
    // time; whether it is to be decoded.
    bool Take(QByteArrayView frame, std::optional<TableKind> table, UtcMilliseconds time);
    void RecordAppended(TableKind table) { ++appended_[static_cast<size_t>(table)]; }

    bool Dedupes() const { return dedupe_; }
    int NoTelemetry() const { return noTelemetry_; }
    int Dropped() const { return dropped_; }
    // Telemetry frames of the table's kind decoded that the full table did not take.
    int NotStored(TableKind table) const
    {
        return decoded_[static_cast<size_t>(table)] - appended_[static_cast<size_t>(table)];
    }
    int NotStored() const { return NotStored(TableKind::Beacon) + NotStored(TableKind::Obc); }
    // The earliest and latest reception time of the telemetry frames decoded, stored or not;
    // UnknownTime when none had one.
    UtcMilliseconds FirstReception() const { return first_; }
    UtcMilliseconds LastReception() const { return last_; }

private:
    bool dedupe_;
    // SHA-256 of each telemetry frame read: equal digests are equal frames, and the set stays
    // small however large the frames.
    QSet<QByteArray> seen_;
    int noTelemetry_ = 0;
    int dropped_ = 0;
    std::array<int, 2> decoded_{};
    std::array<int, 2> appended_{};
    UtcMilliseconds first_ = UnknownTime;
    UtcMilliseconds last_ = UnknownTime;
};

}  // namespace skarvel
