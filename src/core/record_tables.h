#pragma once

#include "core/channel_catalogue.h"
#include "core/huge_pages.h"
#include "core/reception_time.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace skarvel {

// The record scroll bar takes a signed 16-bit value, so no table shows more records.
inline constexpr int RecordLimit = 32767;

// The channels a table stores: its own, from firstChannel on.
struct TableChannels {
    int firstChannel;
    int count;
};

constexpr TableChannels ChannelsOf(TableKind table)
{
    return table == TableKind::Beacon ? TableChannels{0, FirstObcChannel}
                                      : TableChannels{FirstObcChannel, ChannelCount - FirstObcChannel};
}

// The values of one record by channel number: its table's own channels as stored, as far as
// its decode filled them; any other channel 0.
class RecordValues {
public:
    RecordValues() = default;
    // filled: how many of the own channels, from the first on, hold a decoded value.
    RecordValues(const double* own, TableChannels channels, int filled)
        : own_(own),
          first_(static_cast<size_t>(channels.firstChannel)),
          filled_(static_cast<size_t>(std::clamp(filled, 0, channels.count)))
    {
    }
    double operator[](size_t channel) const
    {
        // A channel below the first wraps round to a large index and reads 0 as well.
        return IsFilled(channel) ? own_[channel - first_] : 0.0;
    }
    // Whether the frame's decode gave the channel a value; false for the other table's.
    bool IsFilled(size_t channel) const { return channel - first_ < filled_; }
    // All channels, those of the other table and the unfilled ones as 0.
    std::array<double, ChannelCount> All() const;

    // Value for value, bitwise, so NaN from a float field compares too.
    friend bool operator==(const RecordValues& a, const RecordValues& b);

private:
    const double* own_ = nullptr;
    size_t first_ = 0;
    size_t filled_ = 0;
};

// A record as the tables give it out: a view of the tables, valid until they change.
class TelemetryRecord {
public:
    TelemetryRecord() = default;
    TelemetryRecord(RecordValues values, UtcMilliseconds time, QStringView storedStamp, int ownFormLength)
        : Values(values), RxTime(time), storedStamp_(storedStamp), ownFormLength_(ownFormLength)
    {
    }
    // A record kept elsewhere than in the tables: the table's own channels at own, the first
    // filled of them decoded, and its stamp text as read.
    TelemetryRecord(const double* own, TableChannels channels, int filled, UtcMilliseconds time, QStringView stamp)
        : TelemetryRecord(RecordValues(own, channels, filled), time, stamp, 0)
    {
    }

    RecordValues Values;
    UtcMilliseconds RxTime = UnknownTime;  // the time stamp as a number

    // Whether the frame's decode filled the channel; an unfilled one reads 0.
    bool IsFilled(int channel) const { return Values.IsFilled(static_cast<size_t>(channel)); }

    // The time stamp text as read; valid while this record lives.
    QStringView Stamp() const;
    QString RxTimestamp() const { return Stamp().toString(); }
    // The same where it is the reception time's own text, which is plain ASCII (digits, "-",
    // ":", ".", " UTC") and goes into a file as it stands; empty for a stamp kept as read.
    std::string_view OwnFormStamp() const;

private:
    QStringView storedStamp_;
    // A stamp that is the reception time's own text, "yyyy-MM-dd HH:mm:ss" or with ".zzz UTC",
    // is not stored: it is written again from the time, this many characters of it.
    int ownFormLength_ = 0;
    mutable UtcStampChars ownForm_;
    mutable std::array<char16_t, UtcStampLength> ownFormUtf16_;
};

// The values of a record being written, by channel number: only the table's own channels.
class WritableValues {
public:
    WritableValues(double* own, TableChannels channels)
        : own_(own), first_(static_cast<size_t>(channels.firstChannel)), count_(static_cast<size_t>(channels.count))
    {
    }
    double& operator[](size_t channel) const
    {
        const size_t index = channel - first_;
        Q_ASSERT(index < count_);
        return own_[index];
    }

private:
    double* own_;
    size_t first_;
    size_t count_;
};

// A record being written: its own channels, its reception time and how many of its own
// channels, from the first on, hold a decoded value.
struct RecordSlot {
    WritableValues Values;
    UtcMilliseconds& RxTime;
    int& Filled;
};

// The two record tables with their counts. Positions count from 1. Resetting a count does
// not clear a table: positions above the count keep what an earlier load put there. Each
// table stores its own channels only, its time stamp texts side by side in one buffer, and
// only as many records as were ever written, so a small capture costs little.
class RecordTables {
public:
    int BeaconCount = 0;
    int ObcCount = 0;

    int Count(TableKind table) const { return table == TableKind::Beacon ? BeaconCount : ObcCount; }
    void SetCount(TableKind table, int count);

    // Claims the next position: count plus one, values zeroed, time stamp set, every own
    // channel counted filled (a decode that stopped short says so through the slot).
    // Returns nothing and changes nothing when the table already holds RecordLimit records.
    std::optional<RecordSlot> AppendRecord(TableKind table, QStringView timestamp, UtcMilliseconds time = UnknownTime);

    // Any position 1..RecordLimit; one never written reads as zeros, none filled, with an empty
    // time stamp.
    TelemetryRecord Record(TableKind table, int position) const;
    RecordSlot WritableRecord(TableKind table, int position);

    // Allocation for a count of records, so a large read does not regrow the table.
    void Reserve(TableKind table, int records);

private:
    struct StampPlace {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t ownFormLength = 0;  // set for a stamp written again from the time, not stored
    };
    static_assert(sizeof(StampPlace) == 3 * sizeof(std::uint32_t));
    // The filled count fits where a row's padding was, so rows grow no larger for it.
    static_assert(sizeof(UtcMilliseconds) + sizeof(StampPlace) + sizeof(int) == 3 * sizeof(double));
    // One row per position: the table's own values, the reception time, where the stamp is,
    // the count of filled channels (in the padding the stamp place leaves before the next row).
    struct Row {
        double* values;
        UtcMilliseconds& time;
        StampPlace& stamp;
        int& filled;
    };
    struct Table {
        explicit Table(TableKind kind);
        // A table moved from is left empty, never with a count of rows it no longer has.
        Table(Table&& other) noexcept;
        Table& operator=(Table&& other) noexcept;

        TableChannels channels;
        // RecordLimit rows, taken zeroed from the system, which hands out its pages only as
        // they are first written: a small capture costs little.
        ZeroedPages rows;
        size_t written = 0;  // rows ever written; those above it are still zero
        std::vector<char16_t> stampText;
        size_t liveStampChars = 0;  // of stampText, those a record still refers to

        size_t RowBytes() const;
        Row RowAt(size_t index) const;
        void Allocate();
        // Makes sure positions 1..position exist, never-written ones as zeros.
        void Extend(int position);
        void SetStamp(size_t index, QStringView timestamp, UtcMilliseconds time);
    };

    Table& TableOf(TableKind table) { return table == TableKind::Beacon ? beacon_ : obc_; }
    const Table& TableOf(TableKind table) const { return table == TableKind::Beacon ? beacon_ : obc_; }

    Table beacon_{TableKind::Beacon};
    Table obc_{TableKind::Obc};
};

}  // namespace skarvel
