#pragma once

#include "core/channel_catalogue.h"
#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/reception_time.h"

#include <QByteArrayView>

#include <optional>
#include <vector>

namespace skarvel {

enum class StoreOutcome {
    Stored,
    TableFull,    // its table held RecordLimit records and took nothing
    NoTelemetry,  // no table takes it
};

// A frame as it was decoded and what storing made of it. A view: it lasts as long as the call
// that hands it on.
struct DecodedFrame {
    const Frame& frame;           // AX.25 bytes (of a frame longer than a reader holds, its first bytes),
                                  // reception time, stamp text, source
    const DecodedRecord& record;  // table (none: no telemetry), values, channels filled
    StoreOutcome outcome;
};

// Hears every frame as it is decoded, whether a table took it or not.
class FrameSubscriber {
public:
    virtual ~FrameSubscriber() = default;
    virtual void FrameDecoded(const DecodedFrame& decoded) = 0;
};

// Hears what changes in the tables, and the ends after which a view shows them.
class TableSubscriber {
public:
    virtual ~TableSubscriber() = default;
    // Records first..last (numbered from 1) of the table are complete, their values in place.
    virtual void RecordsComplete(TableKind table, int first, int last)
    {
        (void)table;
        (void)first;
        (void)last;
    }
    // A file read has ended, also one that read nothing; source names the file.
    virtual void LoadFinished(const QString& source) { (void)source; }
    // The frames of one read of the live link are stored.
    virtual void LiveFramesTaken() {}
};

// Asked by a file reader before a decoded frame is stored: false drops it, so that it makes no
// record and no subscriber hears of it. identity is the frame's bytes, or for a frame longer than
// a reader holds, its first bytes and a fingerprint of the whole: equal for equal frames.
class FrameFilter {
public:
    virtual ~FrameFilter() = default;
    virtual bool Admits(QByteArrayView identity, UtcMilliseconds time, std::optional<TableKind> table) = 0;
};

// The two data streams of the program, decoded frames and table changes, with whoever
// subscribed to them, told in the order they subscribed.
class RecordStreams {
public:
    void Subscribe(FrameSubscriber& subscriber) { frames_.push_back(&subscriber); }
    void Subscribe(TableSubscriber& subscriber) { tables_.push_back(&subscriber); }
    void Unsubscribe(const FrameSubscriber& subscriber);
    void Unsubscribe(const TableSubscriber& subscriber);
    // At most one; null takes it away.
    void SetFilter(FrameFilter* filter) { filter_ = filter; }

    bool Admits(QByteArrayView identity, UtcMilliseconds time, std::optional<TableKind> table) const
    {
        return !filter_ || filter_->Admits(identity, time, table);
    }
    void FrameDecoded(const DecodedFrame& decoded) const;
    void RecordsComplete(TableKind table, int first, int last) const;
    void LoadFinished(const QString& source) const;
    void LiveFramesTaken() const;

private:
    std::vector<FrameSubscriber*> frames_;
    std::vector<TableSubscriber*> tables_;
    FrameFilter* filter_ = nullptr;
};

}  // namespace skarvel
