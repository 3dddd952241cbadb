#include "core/record_tables.h"
#include "core/channel_catalogue.h"
#include "core/frame_buffer.h"
#include "support/recording_sink.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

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
        EXPECT_EQ(ChannelCaption(c.channel), QString::fromUtf16(c.caption)) << c.channel;
        EXPECT_EQ(ChannelUnit(c.channel), QString::fromUtf16(c.unit)) << c.channel;
    }
    EXPECT_EQ(ChannelTable(28), TableKind::Beacon);
    EXPECT_EQ(ChannelTable(29), TableKind::Obc);
}

TEST(RecordTables, ResetCountKeepsOldPositionsButAppendZeroesTheClaimedOne)
{
    RecordTables tables;
    TelemetryRecord* first = tables.AppendRecord(TableKind::Beacon, "t1");
    first->Values[3] = 42;
    tables.AppendRecord(TableKind::Beacon, "t2")->Values[3] = 43;
    tables.SetCount(TableKind::Beacon, 0);

    // Above the count the older record is still there for the record view.
    EXPECT_EQ(tables.Record(TableKind::Beacon, 2).Values[3], 43);
    TelemetryRecord* again = tables.AppendRecord(TableKind::Beacon, "t3");
    EXPECT_EQ(tables.BeaconCount, 1);
    EXPECT_EQ(again->Values[3], 0);
    EXPECT_EQ(again->RxTimestamp, "t3");
}

// Room for a full table (on large pages where the system gives them) keeps what is stored.
TEST(RecordTables, ReservingRoomKeepsRecords)
{
    RecordTables tables;
    tables.AppendRecord(TableKind::Obc, "t1")->Values[40] = 7;
    tables.Reserve(TableKind::Obc, RecordLimit);
    tables.AppendRecord(TableKind::Obc, "t2")->Values[40] = 8;
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).Values[40], 7);
    EXPECT_EQ(tables.Record(TableKind::Obc, 1).RxTimestamp, "t1");
    EXPECT_EQ(tables.Record(TableKind::Obc, 2).Values[40], 8);
    EXPECT_EQ(tables.ObcCount, 2);
}

TEST(RecordTables, NeverWrittenPositionReadsEmpty)
{
    RecordTables tables;
    const TelemetryRecord& record = tables.Record(TableKind::Obc, 500);
    EXPECT_EQ(record.Values[40], 0);
    EXPECT_TRUE(record.RxTimestamp.isEmpty());
    EXPECT_EQ(record.RxTime, UnknownTime);
}

TEST(RecordTables, FullTableStoresNothing)
{
    RecordTables tables;
    test::RecordingSink sink;
    tables.SetCount(TableKind::Beacon, RecordLimit - 1);
    FrameBuffer frame;
    frame.FrameTimestamp = "last";
    frame.FrameTime = 1661860810137;
    EXPECT_NE(AppendRecord(tables, TableKind::Beacon, frame, sink), nullptr);
    frame.FrameTimestamp = "over";
    EXPECT_EQ(AppendRecord(tables, TableKind::Beacon, frame, sink), nullptr);
    EXPECT_EQ(tables.BeaconCount, RecordLimit);
    EXPECT_EQ(tables.Record(TableKind::Beacon, RecordLimit).RxTimestamp, "last");
    EXPECT_EQ(tables.Record(TableKind::Beacon, RecordLimit).RxTime, 1661860810137);
    EXPECT_EQ(sink.appendedCounts, std::vector<int>{RecordLimit});
}

}  // namespace
}  // namespace skarvel
