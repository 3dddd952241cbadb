#include "core/record_tables.h"

#include "core/huge_pages.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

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
    const std::string_view own = OwnFormStamp();
    std::copy(own.begin(), own.end(), ownFormUtf16_.begin());
    return {ownFormUtf16_.data(), ownFormLength_};
}

std::string_view TelemetryRecord::OwnFormStamp() const
{
    if (ownFormLength_ == 0)
        return {};
    WriteUtcStampText(RxTime, ownForm_);
    return {ownForm_.data(), static_cast<size_t>(ownFormLength_)};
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

RecordTables::Table::Table(TableKind kind) : channels(ChannelsOf(kind)) {}

RecordTables::Table::Table(Table&& other) noexcept
    : channels(other.channels),
      rows(std::move(other.rows)),
      written(std::exchange(other.written, 0)),
      stampText(std::move(other.stampText)),
      liveStampChars(std::exchange(other.liveStampChars, 0))
{
}

RecordTables::Table& RecordTables::Table::operator=(Table&& other) noexcept
{
    channels = other.channels;
    rows = std::move(other.rows);
    written = std::exchange(other.written, 0);
    stampText = std::move(other.stampText);
    liveStampChars = std::exchange(other.liveStampChars, 0);
    return *this;
}

// A row's values, time and stamp place, the next row starting on a double's alignment.
size_t RecordTables::Table::RowBytes() const
{
    constexpr size_t Alignment = alignof(double);
    const size_t bytes = static_cast<size_t>(channels.count) * sizeof(double) + sizeof(UtcMilliseconds)
                         + sizeof(StampPlace) + sizeof(int);
    return (bytes + Alignment - 1) / Alignment * Alignment;
}

RecordTables::Row RecordTables::Table::RowAt(size_t index) const
{
    // Rows sit in zeroed pages, where a zero double, time and stamp place are their values.
    auto* row = static_cast<std::byte*>(rows.Data()) + index * RowBytes();
    auto* values = reinterpret_cast<double*>(row);
    auto* time = reinterpret_cast<UtcMilliseconds*>(values + channels.count);
    auto* stamp = reinterpret_cast<StampPlace*>(time + 1);
    return {values, *time, *stamp, *reinterpret_cast<int*>(stamp + 1)};
}

void RecordTables::Table::Allocate()
{
    if (!rows)
        rows = ZeroedPages(static_cast<size_t>(RecordLimit) * RowBytes());
}

void RecordTables::Table::Extend(int position)
{
    Allocate();
    const auto needed = static_cast<size_t>(std::clamp(position, 1, RecordLimit));
    for (; written < needed; ++written)
        RowAt(written).time = UnknownTime;
}

void RecordTables::Table::SetStamp(size_t index, QStringView timestamp, UtcMilliseconds time)
{
    StampPlace& place = RowAt(index).stamp;
    liveStampChars -= place.length;
    place = {};
    if (const int ownForm = OwnFormLength(timestamp, time)) {
        place.ownFormLength = static_cast<std::uint32_t>(ownForm);
        return;
    }
    if (stampText.size() > 2 * liveStampChars + DeadStampSlack) {
        // Only the stamps that records refer to move to the new buffer.
        std::vector<char16_t> kept;
        kept.reserve(liveStampChars + static_cast<size_t>(timestamp.size()));
        for (size_t other = 0; other < written; ++other) {
            StampPlace& moved = RowAt(other).stamp;
            const auto from = stampText.begin() + moved.offset;
            moved.offset = static_cast<std::uint32_t>(kept.size());
            kept.insert(kept.end(), from, from + moved.length);
        }
        stampText.swap(kept);
    }
    const auto* text = reinterpret_cast<const char16_t*>(timestamp.utf16());
    place.offset = static_cast<std::uint32_t>(stampText.size());
    place.length = static_cast<std::uint32_t>(timestamp.size());
    stampText.insert(stampText.end(), text, text + timestamp.size());
    liveStampChars += place.length;
}

std::optional<RecordSlot> RecordTables::AppendRecord(TableKind table, QStringView timestamp, UtcMilliseconds time)
{
    int& count = table == TableKind::Beacon ? BeaconCount : ObcCount;
    if (count >= RecordLimit)
        return std::nullopt;
    Table& rows = TableOf(table);
    const auto index = static_cast<size_t>(count);
    const bool reused = index < rows.written;
    rows.Extend(count + 1);
    ++count;
    const Row row = rows.RowAt(index);
    // A decoder that stops part-way must leave zeros, never an older load's values; a record
    // made just now holds zeros already.
    if (reused)
        std::fill_n(row.values, rows.channels.count, 0.0);
    rows.SetStamp(index, timestamp, time);
    row.time = time;
    row.filled = rows.channels.count;
    return RecordSlot{WritableValues(row.values, rows.channels), row.time, row.filled};
}

TelemetryRecord RecordTables::Record(TableKind table, int position) const
{
    const Table& rows = TableOf(table);
    if (position < 1 || static_cast<size_t>(position) > rows.written)
        return {};
    const Row row = rows.RowAt(static_cast<size_t>(position - 1));
    const StampPlace place = row.stamp;
    return {RecordValues(row.values, rows.channels, row.filled), row.time,
            QStringView(rows.stampText.data() + place.offset, static_cast<qsizetype>(place.length)),
            static_cast<int>(place.ownFormLength)};
}

RecordSlot RecordTables::WritableRecord(TableKind table, int position)
{
    Table& rows = TableOf(table);
    const int bounded = std::clamp(position, 1, RecordLimit);
    rows.Extend(bounded);
    const Row row = rows.RowAt(static_cast<size_t>(bounded - 1));
    return {WritableValues(row.values, rows.channels), row.time, row.filled};
}

void RecordTables::Reserve(TableKind table, int records)
{
    Table& rows = TableOf(table);
    const auto count = static_cast<size_t>(std::clamp(records, 0, RecordLimit));
    rows.Allocate();
    // A full table's rows are megabytes that a read fills front to back.
    rows.rows.AdviseHugePages(count * rows.RowBytes());
    rows.stampText.reserve(count * sizeof("2022-08-30 12:00:10.137 UTC"));
}

}  // namespace skarvel
