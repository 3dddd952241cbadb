/*
 * Checks the channel catalogue's captions, units and table split, and the RecordTables store. The
 * tests cover how SetCount and AppendRecord reuse positions, which channels a record counts as
 * filled, and how reserving, moving and reading unwritten positions behave. They also check how
 * reception stamps and times come back from a record. Positions are 1-based: after SetCount to 0,
 * the next append is read back with Record(kind, 1). StoreRecord is driven with a decoded beacon
 * frame at the table's limit, so the last free position is filled, the next frame is refused, and
 * the sink hears of one append only.
 */
#include "core/record_tables.h"
#include "core/channel_catalogue.h"
#include "core/frame_decode.h"
#include "core/record_store.h"
#include "support/recording_sink.h"
#include "support/test_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace skarvel {
namespace {

// Channels 28 and 29 sit on either side of the split between the beacon and OBC tables, as the two
// ChannelTable checks at the end confirm; a catalogue shifted by one channel shows here as a wrong
// caption or unit.
TEST(ChannelCatalogue, CaptionsAndUnitsAtTheGroupEdges)
{
    struct Case {
        int channel;
        const char16_t* caption;
        const char16_t* unit;
    };
    const Case cases[] = {
        {0, u"Uptime total", u"s"},         {2, u"Reset Counter", u""},      {5, u"CPU Core Temp", u"C"},
        {28, u"MCU TX Pkts", u""},          {29, u"Timestamp", u""},         {35, u"SolarTemp Z-", u"C"},
        {46, u"Accel MPU X", u"m/s\u00B2"}, {67, u"OBC FAT TS free", u"kB"},
    };
    for (const Case& c : cases) {
        // The channel number is streamed into the failure message so a mismatch names its case.
        EXPECT_EQ(ChannelCaption(c.channel), QString::fromUtf16(c.caption)) << c.channel;
        EXPECT_EQ(ChannelUnit(c.channel), QString::fromUtf16(c.unit)) << c.channel;
    }
    EXPECT_EQ(ChannelTable(28), TableKind::Beacon);
    EXPECT_EQ(ChannelTable(29), TableKind::Obc);
}

TEST(RecordTables, ResetCountKeepsOldPositionsButAppendZeroesTheClaimedOne)
{
    RecordTables tables;
    auto first = tables.AppendRecord(TableKind::Beacon, u"t1");
    first->Values[3] = 42;
    tables.AppendRecord(TableKind::Beacon, u"t2")->Values[3] = 43;
    // Only the count drops; positions 1 and 2 keep t1 and t2.
    tables.SetCount(TableKind::Beacon, 0);

    // Above the count the older record is still there for the record view.
    EXPECT_EQ(tables.Record(TableKind::Beacon, 2).Values[3], 43);
    // The append claims position 1 again, where t1 left 42 in channel 3.
    auto again = tables.AppendRecord(TableKind::Beacon, u"t3");
    EXPECT_EQ(tables.BeaconCount, 1);
    // The claimed position starts zeroed, not with the 42 left by t1.
    EXPECT_EQ(again->Values[3], 0);
    EXPECT_EQ(tables.Record(TableKind::Beacon, 1).RxTimestamp(), "t3");
}

// A record appended and written channel by channel counts all its own channels filled; a
// position never written, none. A record kept elsewhere reads its unfilled channels as 0,
// whatever its buffer holds there.
TEST(RecordTables, FilledChannels)
{
    RecordTables tables;
    tables.AppendRecord(TableKind::Obc, u"t1")->Values[40] = 7;
    const TelemetryRecord appended = tables.Record(TableKind::Obc, 1);
    // Only channel 40 was written, yet the appended OBC record counts every channel from
    // FirstObcChannel to the last as filled, and the beacon channel just below as not.
    EXPECT_TRUE(appended.IsFilled(FirstObcChannel));
    EXPECT_TRUE(appended.IsFilled(ChannelCount - 1));
    EXPECT_FALSE(appended.IsFilled(FirstObcChannel - 1));
    // Position 2 was never appended, and the untouched beacon table has nothing filled at position
    // 1.
    EXPECT_FALSE(tables.Record(TableKind::Obc, 2).IsFilled(FirstObcChannel));
    EXPECT_FALSE(tables.Record(TableKind::Beacon, 1).IsFilled(0));

    const double own[] = {5, 6, 7};
    // With {10, 3} and 2, the values read back as 5 and 6 at channels 10 and 11. Channel 12 reads
    // 0 and unfilled although own holds 7 there, and channel 9 outside the range reads 0.
    const TelemetryRecord kept(own, {10, 3}, 2, 1000, u"stamp");
    EXPECT_EQ(kept.Values[10], 5);
    EXPECT_EQ(kept.Values[11], 6);
    EXPECT_EQ(kept.Values[12], 0);
    EXPECT_FALSE(kept.IsFilled(12));
    EXPECT_EQ(kept.Values[9], 0);
    EXPECT_EQ(kept.Stamp(), u"stamp");
    EXPECT_EQ(kept.RxTime, 1000);
}

// Room for a full table (on large pages where the system gives them) keeps what is stored.
TEST(RecordTables, ReservingRoomKeepsRecords)
{
    RecordTables tables;
    tables.AppendRecord(TableKind::Obc, u"t1")->Values[40] = 7;
    // Reserving all of RecordLimit around a stored record must leave both the record and the count
    // as they were.
    tables.Reserve(TableKind::Obc, RecordLimit);
    tables.AppendRecord(TableKind::Obc, u"t2")->Values[40] = 8;
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).Values[40], 7);
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).RxTimestamp(), "t1");
    EXPECT_EQ(tables.Record(TableKind::Obc, 2).Values[40], 8);
    EXPECT_EQ(tables.ObcCount, 2);
}

TEST(RecordTables, MovedTablesTakeTheirRecordsAlongAndLeaveNoneBehind)
{
    RecordTables tables;
    tables.AppendRecord(TableKind::Beacon, u"t1", 1000)->Values[3] = 7;
    // Move construction carries both the value and the stamp into moved.
    RecordTables moved(std::move(tables));
    EXPECT_EQ(moved.Record(TableKind::Beacon, 1).Values[3], 7);
    EXPECT_EQ(moved.Record(TableKind::Beacon, 1).RxTimestamp(), "t1");
    // Reading what was left is safe: position 1 was never written there.
    EXPECT_EQ(tables.Record(TableKind::Beacon, 1).RxTime, UnknownTime);

    RecordTables assigned;
    assigned.AppendRecord(TableKind::Beacon, u"old")->Values[3] = 1;
    // Move assignment drops the record "old" and takes 7 from moved, which then reads like a fresh
    // table.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Record(TableKind::Beacon, 1).Values[3], 7);
    EXPECT_EQ(moved.Record(TableKind::Beacon, 1).RxTime, UnknownTime);
}

TEST(RecordTables, NeverWrittenPositionReadsEmpty)
{
    RecordTables tables;
    // Position 500 lies far beyond anything appended, yet reading it gives a record with zero
    // values, an empty stamp and UnknownTime.
    const TelemetryRecord& record = tables.Record(TableKind::Obc, 500);
    EXPECT_EQ(record.Values[40], 0);
    EXPECT_TRUE(record.RxTimestamp().isEmpty());
    EXPECT_EQ(record.RxTime, UnknownTime);
}

TEST(StoreRecord, FullTableStoresNothing)
{
    RecordTables tables;
    test::RecordingSink sink;
    RecordStreams streams;
    // The sink is subscribed through its TableSubscriber base, so it records each append the
    // streams report.
    streams.Subscribe(static_cast<TableSubscriber&>(sink));
    // The count is set one short of RecordLimit, so exactly one more record fits.
    tables.SetCount(TableKind::Beacon, RecordLimit - 1);
    const QByteArray beacon = test::PassBeaconFrame();
    Frame frame{beacon, 1661860810137, u"last", {}, std::nullopt};
    EXPECT_EQ(StoreRecord(tables, frame, DecodeFrame(frame), streams), StoreOutcome::Stored);
    frame.stamp = u"over";
    // The second frame finds the table full. The count stays at RecordLimit, position RecordLimit
    // keeps the stamp "last" and its time, and the sink saw one append, reported with count
    // RecordLimit.
    EXPECT_EQ(StoreRecord(tables, frame, DecodeFrame(frame), streams), StoreOutcome::TableFull);
    EXPECT_EQ(tables.BeaconCount, RecordLimit);
    EXPECT_EQ(tables.Record(TableKind::Beacon, RecordLimit).RxTimestamp(), "last");
    EXPECT_EQ(tables.Record(TableKind::Beacon, RecordLimit).RxTime, 1661860810137);
    EXPECT_EQ(sink.appendedCounts, std::vector<int>{RecordLimit});
}

// Each record is zero in every channel but the one written: the last beacon channel in one and the
// first OBC channel in the other. So All() holds ChannelCount - 1 zeros in each.
TEST(RecordTables, ChannelsOfTheOtherTableReadZero)
{
    RecordTables tables;
    tables.AppendRecord(TableKind::Beacon, u"b")->Values[FirstObcChannel - 1] = 5;
    tables.AppendRecord(TableKind::Obc, u"o")->Values[FirstObcChannel] = 6;
    const auto beacon = tables.Record(TableKind::Beacon, 1).Values.All();
    const auto obc = tables.Record(TableKind::Obc, 1).Values.All();
    EXPECT_EQ(beacon[FirstObcChannel - 1], 5);
    EXPECT_EQ(obc[FirstObcChannel], 6);
    EXPECT_EQ(std::count(beacon.begin(), beacon.end(), 0.0), ChannelCount - 1);
    EXPECT_EQ(std::count(obc.begin(), obc.end(), 0.0), ChannelCount - 1);
}

// A live run loads one record at a time into position 1 for weeks; the stamps of the
// positions above stay as they were.
TEST(RecordTables, StampsStayRightThroughManyReloadsOfOnePosition)
{
    RecordTables tables;
    for (const QString& stamp : {u"keep 1"_qs, u"keep 2"_qs, u"keep 3"_qs})
        tables.AppendRecord(TableKind::Obc, stamp, 1000);
    // Each round sets the count back to 0 and reloads position 1 with a new stamp and time i,
    // 100000 times in all.
    for (int i = 0; i < 100000; ++i) {
        tables.SetCount(TableKind::Obc, 0);
        tables.AppendRecord(TableKind::Obc, u"2022-08-30 12:00:%1.000 UTC"_qs.arg(i), i);
    }
    // The last round, i = 99999, is what position 1 holds; positions 2 and 3 still show their
    // first stamps and time 1000.
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).RxTimestamp(), u"2022-08-30 12:00:99999.000 UTC"_qs);
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).RxTime, 99999);
    EXPECT_EQ(tables.Record(TableKind::Obc, 2).RxTimestamp(), u"keep 2"_qs);
    EXPECT_EQ(tables.Record(TableKind::Obc, 3).RxTimestamp(), u"keep 3"_qs);
    EXPECT_EQ(tables.Record(TableKind::Obc, 3).RxTime, 1000);
}

// Stamps in the reception time's own form are written again from the time, the others kept
// as they came: every one reads back as it was given.
TEST(RecordTables, EveryStampReadsBackAsGiven)
{
    const UtcMilliseconds time = 1661860810137;  // 2022-08-30 12:00:10.137 UTC
    const UtcMilliseconds whole = 1661860810000;
    // The cases cover the time's own form, whole seconds, text that disagrees with its time in the
    // milliseconds, lower case, day-first order, a stamp one millisecond off, a negative time,
    // UnknownTime and an empty stamp.
    const struct {
        const char16_t* stamp;
        UtcMilliseconds time;
    } cases[] = {
        {u"2022-08-30 12:00:10.137 UTC", time},
        {u"2022-08-30 12:00:10", whole},
        {u"2022-08-30 12:00:10", time},  // the text has lost the milliseconds of the time
        {u"2022-08-30 12:00:10.137 utc", time},
        {u"30.08.2022 12:00:10.137 UTC", time},
        {u"2022-08-30 12:00:10.138 UTC", time},
        {u"1969-12-31 23:59:59.999 UTC", -1},
        {u"2022-08-30 12:00:10.137 UTC", UnknownTime},
        {u"", UnknownTime},
    };
    RecordTables tables;
    for (const auto& c : cases)
        tables.AppendRecord(TableKind::Beacon, QStringView(c.stamp), c.time);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const TelemetryRecord record = tables.Record(TableKind::Beacon, i + 1);
        EXPECT_EQ(record.RxTimestamp(), QString::fromUtf16(cases[i].stamp)) << i;
        EXPECT_EQ(record.RxTime, cases[i].time) << i;
    }
}

}  // namespace
}  // namespace skarvel
