#include "archive_fixture.h"
#include "sql_probe.h"

#include "archive/archive_columns.h"

#include <cmath>
#include <set>

namespace skarvel::test {
namespace {

using ArchiveStoreTest = ArchiveFixture;

constexpr UtcMilliseconds Noon = 1661860800000;  // 2022-08-30 12:00:00 UTC

TEST_F(ArchiveStoreTest, AFrameHeardByStationsIsKeptOnceAtItsEarliestReceptionWithEveryReception)
{
    auto store = Open();
    const QByteArray beacon = PassBeaconFrame(0);
    // The latest reception first: the record's time moves to the earliest as they come.
    const AddCounts first = Add(*store, {Heard(beacon, "b.csv", Noon + 900, "late")});
    const AddCounts more = Add(*store,
                               {Heard(beacon, "a.csv", Noon + 100, "earliest"), Heard(beacon, "live", Noon + 500),
                                Heard(PassObcFrame(0), "a.csv", Noon + 200)});
    EXPECT_EQ(first.records, 1);
    EXPECT_EQ(more.records, 1);
    EXPECT_EQ(more.receptions, 3);
    EXPECT_EQ(more.alreadyThere, 2);

    const auto beacons = ReadAll(*store, TableKind::Beacon);
    ASSERT_EQ(beacons.size(), 1u);
    EXPECT_EQ(beacons[0].time, Noon + 100);
    EXPECT_EQ(beacons[0].stamp, QStringLiteral("earliest"));
    EXPECT_EQ(QueryNumber(ArchivePath(), "SELECT count(*) FROM reception"), 4);
    EXPECT_EQ(QueryNumber(ArchivePath(), "SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"), 2);
}

TEST_F(ArchiveStoreTest, TheSameReceptionAddedAgainAddsNothing)
{
    auto store = Open();
    const std::vector<ArchivedFrame> file = {Heard(PassBeaconFrame(0), "a.kss", Noon),
                                             Heard(PassBeaconFrame(1), "a.kss", UnknownTime)};
    Add(*store, file);
    const AddCounts again = Add(*store, file);
    EXPECT_EQ(again.records, 0);
    EXPECT_EQ(again.receptions, 0);
    EXPECT_EQ(again.alreadyThere, 2);
    EXPECT_EQ(QueryNumber(ArchivePath(), "SELECT count(*) FROM reception"), 2);
}

TEST_F(ArchiveStoreTest, ARangeTakesItsStartAndLeavesItsEndAndUntimedRecordsComeLastWithoutBounds)
{
    auto store = Open();
    std::vector<ArchivedFrame> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(Heard(PassBeaconFrame(i), "a.csv", Noon + (3 - i) * 1000));
    frames.push_back(Heard(PassBeaconFrame(9), "a.kss", UnknownTime));
    Add(*store, frames);

    const auto times = [&](const TimeRange& range) {
        std::vector<UtcMilliseconds> found;
        for (const auto& record : ReadAll(*store, TableKind::Beacon, range))
            found.push_back(record.time);
        return found;
    };
    EXPECT_EQ(times({}), (std::vector<UtcMilliseconds>{Noon, Noon + 1000, Noon + 2000, Noon + 3000, UnknownTime}));
    EXPECT_EQ(times({Noon + 1000, Noon + 3000}), (std::vector<UtcMilliseconds>{Noon + 1000, Noon + 2000}));
    EXPECT_EQ(times({Noon + 2000, std::nullopt}), (std::vector<UtcMilliseconds>{Noon + 2000, Noon + 3000}));
    const auto all = store->Tally(TableKind::Beacon, {});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->records, 5);
    EXPECT_EQ(all->first, Noon);
    EXPECT_EQ(all->last, Noon + 3000);
    EXPECT_EQ(store->Tally(TableKind::Beacon, {std::nullopt, Noon + 1000})->records, 1);
    EXPECT_EQ(store->Tally(TableKind::Obc, {})->records, 0);
    EXPECT_EQ(store->Tally(TableKind::Obc, {})->first, UnknownTime);
}

TEST_F(ArchiveStoreTest, ChannelsTheFrameDidNotFillAreEmptyAndNaNStaysNaN)
{
    auto store = Open();
    // A beacon cut short: the channels after its last field are not filled.
    ArchivedFrame partial = Heard(BeaconFrame(NumberedFields(3)), "a.csv", Noon);
    const int filled = partial.filled;
    ASSERT_GE(filled, 1);
    ASSERT_LT(filled, FirstObcChannel);
    partial.values[0] = std::nan("");
    Add(*store, {partial});
    const auto records = ReadAll(*store, TableKind::Beacon);
    ASSERT_EQ(records.size(), 1u);
    const Read& record = records[0];
    EXPECT_EQ(record.filled, filled);
    EXPECT_TRUE(std::isnan(record.own[0]));
    EXPECT_EQ(record.own[static_cast<size_t>(filled)], 0);
    const std::string unfilled = ChannelColumn(filled);
    EXPECT_EQ(QueryNumber(ArchivePath(), "SELECT count(*) FROM beacon WHERE " + unfilled + " IS NULL"), 1);
}

TEST_F(ArchiveStoreTest, HostileTextIsStoredAsText)
{
    auto store = Open();
    const QString hostile = QStringLiteral("x'); DROP TABLE beacon; --\"");
    Add(*store, {Heard(PassBeaconFrame(0), hostile, Noon, hostile)});
    const auto records = ReadAll(*store, TableKind::Beacon);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].stamp, hostile);
    EXPECT_EQ(
        QueryNumber(ArchivePath(), "SELECT count(*) FROM receptions WHERE source = 'x''); DROP TABLE beacon; --\"'"),
        1);
}

TEST_F(ArchiveStoreTest, RedecodeWritesEveryRecordFromItsFrameAgain)
{
    auto store = Open();
    Add(*store, {Heard(PassBeaconFrame(0), "a.csv", Noon), Heard(PassObcFrame(0), "a.csv", Noon)});
    const double obcTemp = ReadAll(*store, TableKind::Obc)[0].own[1];
    ASSERT_TRUE(
        ExecuteSql(ArchivePath(), "UPDATE beacon SET uptime_total = -1, filled = 1; UPDATE obc SET obc_temp = 999"));

    RedecodeCounts counts;
    auto again = Open();
    ASSERT_TRUE(again->Redecode(counts)) << again->Problem().toStdString();
    EXPECT_EQ(counts.frames, 2);
    EXPECT_EQ(counts.refused, 0);
    EXPECT_EQ(ReadAll(*again, TableKind::Beacon)[0].own[0], DecodedValues(PassBeaconFrame(0))[0]);
    EXPECT_EQ(ReadAll(*again, TableKind::Beacon)[0].filled, FirstObcChannel);
    EXPECT_EQ(ReadAll(*again, TableKind::Obc)[0].own[1], obcTemp);
}

TEST(ArchiveColumnsTest, EveryChannelHasItsOwnSafeColumnNamedByItsCaption)
{
    std::set<std::string> columns;
    for (int k = 0; k < ChannelCount; ++k) {
        const std::string column = ChannelColumn(k);
        EXPECT_EQ(column.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << column;
        columns.insert(column);
    }
    EXPECT_EQ(columns.size(), static_cast<size_t>(ChannelCount));
    EXPECT_TRUE(columns.count("mcu_voltage"));
    EXPECT_TRUE(columns.count("obc_temp"));
    EXPECT_TRUE(columns.count("solar_temp_x_plus"));
    EXPECT_TRUE(columns.count("solar_temp_x_minus"));
}

}  // namespace
}  // namespace skarvel::test
