#include "core/record_tables.h"

#include "core/frame_buffer.h"
#include "core/huge_pages.h"
#include "core/telemetry_sink.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace skarvel {

namespace {

// Stamp texts of records written over stay in the buffer until the dead ones outweigh the
// live ones by this much; then the buffer is rebuilt, so weeks of live loads stay bounded.
constexpr size_t DeadStampSlack = 64 * 1024;

// Whether a stamp is the reception time's own text, in full or without ".zzz UTC" (as the
// SatNOGS time column has it), so it can be written again from the time: its length if so.
int OwnFormLength(QStringView timestamp, UtcMilliseconds time)
{
    const qsizetype length = timestamp.size();
    const bool withoutMilliseconds = length == 19 && time % 1000 == 0;
    if (length != UtcStampLength && !withoutMilliseconds)
        return 0;
    UtcStampChars own;
    if (!WriteUtcStampText(time, own))
        return 0;
    const auto* text = reinterpret_cast<const char16_t*>(timestamp.utf16());
    return std::equal(text, text + length, own.begin()) ? static_cast<int>(length) : 0;
}

}  // namespace

QStringView TelemetryRecord::Stamp() const
{
    if (ownFormLength_ == 0)
        return storedStamp_;
    WriteUtcStampText(RxTime, ownForm_);
    return {ownForm_.data(), ownFormLength_};
}

std::array<double, ChannelCount> RecordValues::All() const
{
    std::array<double, ChannelCount> all{};
    for (size_t k = 0; k < all.size(); ++k)
        all[k] = (*this)[k];
    return all;
}

bool operator==(const RecordValues& a, const RecordValues& b)
{
    const auto left = a.All();
    const auto right = b.All();
    return std::memcmp(left.data(), right.data(), sizeof left) == 0;
}

void RecordTables::SetCount(TableKind table, int count)
{
    const int bounded = std::clamp(count, 0, RecordLimit);
    (table == TableKind::Beacon ? BeaconCount : ObcCount) = bounded;
}

void RecordTables::FreeValues::operator()(double* values) const
{
    std::free(values);
}

void RecordTables::EnsureValues(Table& rows, TableKind table)
{
    if (!rows.values) {
        // calloc takes a block this large fresh from the system, already zero: no page of it
        // is touched before a record is written there.
        const size_t count = static_cast<size_t>(RecordLimit) * static_cast<size_t>(ChannelsOf(table).count);
        rows.values.reset(static_cast<double*>(std::calloc(count, sizeof(double))));
        if (!rows.values)
            throw std::bad_alloc();
    }
}

void RecordTables::Extend(Table& rows, TableKind table, int position)
{
    EnsureValues(rows, table);
    const auto needed = static_cast<size_t>(std::clamp(position, 1, RecordLimit));
    if (rows.times.size() >= needed)
        return;
    rows.times.resize(needed, UnknownTime);
    rows.stamps.resize(needed);
}

void RecordTables::SetStamp(Table& rows, size_t index, QStringView timestamp, UtcMilliseconds time)
{
    StampPlace& place = rows.stamps[index];
    rows.liveStampChars -= place.length;
    place = {};
    if (const int ownForm = OwnFormLength(timestamp, time)) {
        place.ownFormLength = static_cast<std::uint32_t>(ownForm);
        return;
    }
    if (rows.stampText.size() > 2 * rows.liveStampChars + DeadStampSlack) {
        // Only the stamps that records refer to move to the new buffer.
        std::vector<char16_t> kept;
        kept.reserve(rows.liveStampChars + static_cast<size_t>(timestamp.size()));
        for (StampPlace& other : rows.stamps) {
            const auto from = rows.stampText.begin() + other.offset;
            other.offset = static_cast<std::uint32_t>(kept.size());
            kept.insert(kept.end(), from, from + other.length);
        }
        rows.stampText.swap(kept);
    }
    const auto* text = reinterpret_cast<const char16_t*>(timestamp.utf16());
    place.offset = static_cast<std::uint32_t>(rows.stampText.size());
    place.length = static_cast<std::uint32_t>(timestamp.size());
    rows.stampText.insert(rows.stampText.end(), text, text + timestamp.size());
    rows.liveStampChars += place.length;
}

std::optional<RecordSlot> RecordTables::AppendRecord(TableKind table, QStringView timestamp, UtcMilliseconds time)
{
    int& count = table == TableKind::Beacon ? BeaconCount : ObcCount;
    if (count >= RecordLimit)
        return std::nullopt;
    Table& rows = TableOf(table);
    const auto index = static_cast<size_t>(count);
    const bool reused = index < rows.times.size();
    Extend(rows, table, count + 1);
    ++count;
    const auto channels = static_cast<size_t>(ChannelsOf(table).count);
    double* own = rows.values.get() + index * channels;
    // A decoder that stops part-way must leave zeros, never an older load's values; a record
    // made just now holds zeros already.
    if (reused)
        std::fill(own, own + channels, 0.0);
    SetStamp(rows, index, timestamp, time);
    rows.times[index] = time;
    return RecordSlot{WritableValues(own, ChannelsOf(table)), rows.times[index]};
}

TelemetryRecord RecordTables::Record(TableKind table, int position) const
{
    const Table& rows = TableOf(table);
    if (position < 1 || position > static_cast<int>(rows.times.size()))
        return {};
    const auto index = static_cast<size_t>(position - 1);
    const StampPlace place = rows.stamps[index];
    const TableChannels channels = ChannelsOf(table);
    return {RecordValues(rows.values.get() + index * static_cast<size_t>(channels.count), channels), rows.times[index],
            QStringView(rows.stampText.data() + place.offset, static_cast<qsizetype>(place.length)),
            static_cast<int>(place.ownFormLength)};
}

RecordSlot RecordTables::WritableRecord(TableKind table, int position)
{
    Table& rows = TableOf(table);
    const int bounded = std::clamp(position, 1, RecordLimit);
    Extend(rows, table, bounded);
    const auto index = static_cast<size_t>(bounded - 1);
    return {WritableValues(rows.values.get() + index * static_cast<size_t>(ChannelsOf(table).count), ChannelsOf(table)),
            rows.times[index]};
}

void RecordTables::Reserve(TableKind table, int records)
{
    Table& rows = TableOf(table);
    const auto count = static_cast<size_t>(std::clamp(records, 0, RecordLimit));
    EnsureValues(rows, table);
    // A full table's values are megabytes that a read fills front to back.
    AdviseHugePages(rows.values.get(), count * static_cast<size_t>(ChannelsOf(table).count) * sizeof(double));
    rows.times.reserve(count);
    rows.stamps.reserve(count);
    rows.stampText.reserve(count * sizeof("2022-08-30 12:00:10.137 UTC"));
}

std::optional<RecordSlot> AppendRecord(RecordTables& tables, TableKind table, const FrameBuffer& frame,
                                       TelemetrySink& sink)
{
    auto record = tables.AppendRecord(table, frame.FrameTimestamp, frame.FrameTime);
    if (record)
        sink.RecordAppended(table, tables.Count(table));
    return record;
}

}  // namespace skarvel
