/*
 * Tests what a store keeps when frames are added, read, reduced, decoded again and copied, once
 * per store kind: INSTANTIATE_TEST_SUITE_P runs every TEST_P against SQLite and against
 * PostgreSQL. A frame's record takes the earliest of its receptions, each new reception is kept,
 * and minute, hour and day reduction rows follow every change to a record's time or values. Ranges
 * are half-open, taking their start and leaving their end, with untimed records read last and
 * outside every bound. Helpers build beacons with a chosen first-channel value and recompute the
 * reductions from the records in plain SQL, so stored rows can be compared with a fresh grouping.
 */
#include "archive_fixture.h"
#include "sql_probe.h"

#include "archive/archive_columns.h"
#include "archive/archive_copy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace skarvel::test {
namespace {

using ArchiveStoreTest = StoreFixture;

constexpr UtcMilliseconds Noon = 1661860800000;  // 2022-08-30 12:00:00 UTC

TEST_P(ArchiveStoreTest, AFrameHeardByStationsIsKeptOnceAtItsEarliestReceptionWithEveryReception)
{
    auto store = Open();
    const QByteArray beacon = PassBeaconFrame(0);
    // The latest reception first: the record's time moves to the earliest as they come.
    const AddCounts first = Add(*store, {Heard(beacon, "b.csv", Noon + 900, "late")});
    // Three new receptions: two of the beacon already stored, counted as alreadyThere, and one of
    // a new onboard-computer frame, the one new record.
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
    // Four reception rows: the late one plus all three of the second addition, though only two
    // records exist.
    EXPECT_EQ(Query("SELECT count(*) FROM reception"), 4);
    EXPECT_EQ(Query("SELECT (SELECT count(*) FROM beacon) + (SELECT count(*) FROM obc)"), 2);
}

TEST_P(ArchiveStoreTest, AFrameNewToTheArchiveHeardSeveralTimesInOneAdditionTakesItsEarliestReception)
{
    auto store = Open();
    const QByteArray beacon = PassBeaconFrame(0);
    // Four receptions of one frame not yet archived: one becomes the record and the other three
    // count as alreadyThere; only three of the four become reception rows.
    const AddCounts counts =
        Add(*store,
            {Heard(beacon, "a.csv", UnknownTime, "untimed"), Heard(beacon, "a.csv", Noon + 900, "late"),
             Heard(beacon, "b.csv", Noon + 100, "earliest"), Heard(beacon, "a.csv", Noon + 900, "late again")});
    EXPECT_EQ(counts.records, 1);
    EXPECT_EQ(counts.receptions, 3);
    EXPECT_EQ(counts.alreadyThere, 3);
    const auto beacons = ReadAll(*store, TableKind::Beacon);
    ASSERT_EQ(beacons.size(), 1u);
    EXPECT_EQ(beacons[0].time, Noon + 100);
    EXPECT_EQ(beacons[0].stamp, QStringLiteral("earliest"));
    // The minute at Noon counts the record once, at its earliest time, however many receptions it
    // has.
    EXPECT_EQ(Query("SELECT records FROM beacon_minute WHERE bucket = " + std::to_string(Noon)), 1);
}

TEST_P(ArchiveStoreTest, TheSameReceptionAddedAgainAddsNothing)
{
    auto store = Open();
    // A timed and an untimed reception; repeating the same list must recognise both, untimed
    // included, and add nothing.
    const std::vector<ArchivedFrame> file = {Heard(PassBeaconFrame(0), "a.kss", Noon),
                                             Heard(PassBeaconFrame(1), "a.kss", UnknownTime)};
    Add(*store, file);
    const AddCounts again = Add(*store, file);
    EXPECT_EQ(again.records, 0);
    EXPECT_EQ(again.receptions, 0);
    EXPECT_EQ(again.alreadyThere, 2);
    EXPECT_EQ(Query("SELECT count(*) FROM reception"), 2);
}

TEST_P(ArchiveStoreTest, ARangeTakesItsStartAndLeavesItsEndAndUntimedRecordsComeLastWithoutBounds)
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
    // An empty range returns every record in rising time with the untimed one last.
    EXPECT_EQ(times({}), (std::vector<UtcMilliseconds>{Noon, Noon + 1000, Noon + 2000, Noon + 3000, UnknownTime}));
    // The end is left out: Noon + 3000 falls outside [Noon + 1000, Noon + 3000).
    EXPECT_EQ(times({Noon + 1000, Noon + 3000}), (std::vector<UtcMilliseconds>{Noon + 1000, Noon + 2000}));
    // An open end takes everything from the start onward, but still no untimed record.
    EXPECT_EQ(times({Noon + 2000, std::nullopt}), (std::vector<UtcMilliseconds>{Noon + 2000, Noon + 3000}));
    const auto all = store->Tally(TableKind::Beacon, {});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->records, 5);
    EXPECT_EQ(all->first, Noon);
    EXPECT_EQ(all->last, Noon + 3000);
    // With an open start and an end of Noon + 1000 only the record at Noon counts.
    EXPECT_EQ(store->Tally(TableKind::Beacon, {std::nullopt, Noon + 1000})->records, 1);
    // Bounds beyond any time a record can have, as the window sets them for "all timed records".
    const TimeRange everyTimed{std::numeric_limits<std::int64_t>::min() + 1, std::numeric_limits<std::int64_t>::max()};
    // Bounds spanning every representable time still count 4, not the 5 of the empty range,
    // because the untimed record falls within no bounds.
    EXPECT_EQ(store->Tally(TableKind::Beacon, everyTimed)->records, 4);
    EXPECT_EQ(times(everyTimed).size(), 4u);
    EXPECT_EQ(store->Tally(TableKind::Obc, {})->records, 0);
    // An empty table tallies 0 records and reports UnknownTime as its first time.
    EXPECT_EQ(store->Tally(TableKind::Obc, {})->first, UnknownTime);
}

TEST_P(ArchiveStoreTest, ChannelsTheFrameDidNotFillAreEmptyAndNaNStaysNaN)
{
    auto store = Open();
    // A beacon cut short: the channels after its last field are not filled.
    ArchivedFrame partial = Heard(BeaconFrame(NumberedFields(3)), "a.csv", Noon);
    const int filled = partial.filled;
    ASSERT_GE(filled, 1);
    ASSERT_LT(filled, FirstObcChannel);
    // The first channel is set to NaN to check it survives storage rather than turning into NULL
    // or zero.
    partial.values[0] = std::nan("");
    Add(*store, {partial});
    const auto records = ReadAll(*store, TableKind::Beacon);
    ASSERT_EQ(records.size(), 1u);
    const Read& record = records[0];
    EXPECT_EQ(record.filled, filled);
    EXPECT_TRUE(std::isnan(record.own[0]));
    // An unfilled channel reads back as 0, while the column below holds NULL for it.
    EXPECT_EQ(record.own[static_cast<size_t>(filled)], 0);
    const std::string unfilled = ChannelColumn(filled);
    EXPECT_EQ(Query("SELECT count(*) FROM beacon WHERE " + unfilled + " IS NULL"), 1);
}

TEST_P(ArchiveStoreTest, HostileTextIsStoredAsText)
{
    auto store = Open();
    // Holds a single quote, a statement end, a comment marker and a double quote, so string-built
    // SQL would break on it.
    const QString hostile = QStringLiteral("x'); DROP TABLE beacon; --\"");
    Add(*store, {Heard(PassBeaconFrame(0), hostile, Noon, hostile)});
    const auto records = ReadAll(*store, TableKind::Beacon);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].stamp, hostile);
    // The search literal doubles the single quote as SQL requires, so it matches the source stored
    // byte for byte.
    EXPECT_EQ(Query("SELECT count(*) FROM receptions WHERE source = 'x''); DROP TABLE beacon; --\"'"), 1);
}

TEST_P(ArchiveStoreTest, RedecodeWritesEveryRecordFromItsFrameAgain)
{
    auto store = Open();
    Add(*store, {Heard(PassBeaconFrame(0), "a.csv", Noon), Heard(PassObcFrame(0), "a.csv", Noon)});
    const double obcTemp = ReadAll(*store, TableKind::Obc)[0].own[1];
    // Corrupts decoded columns directly: a channel value, the filled count and a temperature, none
    // of which Redecode may trust.
    ASSERT_TRUE(Execute("UPDATE beacon SET uptime_total = -1, filled = 1; UPDATE obc SET obc_temp = 999"));

    RedecodeCounts counts;
    // A second store opened on the same archive decodes every stored frame again, 2 here with none
    // refused, restoring every overwritten value.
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
        // Every column name may hold only lowercase letters, digits and underscores, so it can
        // stand in SQL unquoted.
        EXPECT_EQ(column.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << column;
        columns.insert(column);
    }
    // The set collapses duplicates, so its size equal to ChannelCount proves every name unique.
    EXPECT_EQ(columns.size(), static_cast<size_t>(ChannelCount));
    EXPECT_TRUE(columns.count("mcu_voltage"));
    EXPECT_TRUE(columns.count("obc_temp"));
    EXPECT_TRUE(columns.count("solar_temp_x_plus"));
    EXPECT_TRUE(columns.count("solar_temp_x_minus"));
}

constexpr std::int64_t Minute = 60'000;
constexpr std::int64_t Day = 24 * 60 * Minute;

// A beacon whose first channel reads value, told apart from others by serial in its last field.
QByteArray BeaconWith(int value, int serial = 0)
{
    // A full beacon: one numbered field for each beacon channel, ending before the first
    // onboard-computer channel.
    QByteArrayList fields = NumberedFields(FirstObcChannel);
    // Numbered fields read their number plus 1000: the first channel's tells its field.
    const auto field = static_cast<qsizetype>(DecodedValues(BeaconFrame(fields))[0]) - 1000;
    fields[field] = QByteArray::number(value);
    // Two beacons with the same value differ in the serial field, so they are distinct frames and
    // distinct records.
    fields.back() = QByteArray::number(serial);
    return BeaconFrame(fields);
}

// Every reduction row of the first beacon channel against the records grouped afresh: how many
// rows differ either way (0 when they agree).
std::int64_t ReductionRowsAstray(const StoreFixture& store)
{
    // Only channel 0 is checked; its _min, _max and _n columns sit beside records in each
    // reduction row.
    const std::string c = ChannelColumn(0);
    std::int64_t astray = 0;
    for (const auto& [level, span] : {std::pair{"minute", Minute}, {"hour", 60 * Minute}, {"day", Day}}) {
        const std::string s = std::to_string(span);
        const std::string stored =
            "SELECT bucket, records, " + c + "_min, " + c + "_max, " + c + "_n FROM beacon_" + level;
        const std::string t = store.TimeColumn();
        // Floors the time to its bucket start even below zero, where SQL's % keeps the sign: for t
        // = -4000 and a minute, -4000 % 60000 is -4000, plus 60000 is 56000, % 60000 stays 56000,
        // so the bucket is -60000.
        const std::string fresh = "SELECT " + t + " - ((" + t + " % " + s + ") + " + s + ") % " + s
            + " AS b, count(*), min(" + c + "), max(" + c + "), count(" + c + ") FROM beacon WHERE " + t
            + " IS NOT NULL GROUP BY b";
        // EXCEPT in both directions catches a missing row, an extra row and a row with any
        // differing column; PostgreSQL needs the alias on the subquery.
        astray += store.Query("SELECT count(*) FROM (" + stored + " EXCEPT " + fresh + ") AS d");
        astray += store.Query("SELECT count(*) FROM (" + fresh + " EXCEPT " + stored + ") AS d");
    }
    return astray;
}

TEST_P(ArchiveStoreTest, ReductionsFollowEveryRecordAddedMovedToAnEarlierTimeOrDecodedAgain)
{
    auto store = Open();
    // Station b hears two frames just after noon; station a heard the first a few seconds
    // before noon, in the minute and hour before.
    Add(*store,
        {Heard(BeaconWith(5), "b.csv", Noon + 2000), Heard(BeaconWith(7), "b.csv", Noon + 3000),
         Heard(BeaconWith(900), "b.csv", Noon + 2 * Day)});
    // The two frames heard at Noon + 2000 and + 3000 share the Noon minute.
    EXPECT_EQ(Query("SELECT records FROM beacon_minute WHERE bucket = " + std::to_string(Noon)), 2);
    // The same frame as value 5, heard before noon, moves that record into the previous minute and
    // hour.
    Add(*store, {Heard(BeaconWith(5), "a.csv", Noon - 4000)});
    const std::string c = ChannelColumn(0);
    EXPECT_EQ(Query("SELECT " + c + "_max FROM beacon_minute WHERE bucket = " + std::to_string(Noon - Minute)), 5);
    // With 5 gone from the Noon minute, its lowest value is the 7 that stayed.
    EXPECT_EQ(Query("SELECT " + c + "_min FROM beacon_minute WHERE bucket = " + std::to_string(Noon)), 7);
    // New records merge into the rows there, lowering the lowest and raising the highest.
    Add(*store, {Heard(BeaconWith(1, 1), "c.csv", Noon + 5000), Heard(BeaconWith(2000, 2), "c.csv", Noon + 6000)});
    // The day bucket starts at midnight, 12 hours before Noon, and its highest now includes the
    // 2000.
    EXPECT_EQ(Query("SELECT " + c + "_max FROM beacon_day WHERE bucket = " + std::to_string(Noon - 12 * 60 * Minute)),
              2000);
    EXPECT_EQ(ReductionRowsAstray(*this), 0);

    // Values changed behind the archive's back come back from the frames, reductions too.
    ASSERT_TRUE(Execute("UPDATE beacon SET " + c + " = 123"));
    RedecodeCounts counts;
    ASSERT_TRUE(store->Redecode(counts)) << store->Problem().toStdString();
    EXPECT_EQ(Query("SELECT max(" + c + "_max) FROM beacon_day"), 2000);
    EXPECT_EQ(ReductionRowsAstray(*this), 0);
}

TEST_P(ArchiveStoreTest, ARangeIsCountedFromTheReductionsAsTheRecordsWouldBe)
{
    auto store = Open();
    std::vector<ArchivedFrame> frames;
    // Records scattered over four days, some at the very edges of minutes, hours and days.
    const std::int64_t start = Noon - 12 * 60 * Minute;  // midnight
    for (int i = 0; i < 120; ++i) {
        // Steps of 2,917,321 ms wrapped at four days scatter times unevenly; every tenth is
        // snapped to its hour start, e.g. i = 10 gives 29,173,210 ms, about 8.1 h, snapped to
        // start + 8 h.
        const std::int64_t time = start + (static_cast<std::int64_t>(i) * 2'917'321) % (4 * Day);
        frames.push_back(Heard(BeaconWith(i), "a.csv", i % 10 == 0 ? BucketStart(time, 60 * Minute) : time));
    }
    Add(*store, frames);
    // Ranges whole, one millisecond inside the first day, across levels, within a single minute,
    // one millisecond long, and open at either end, so tallies must mix reduction rows with
    // records at the edges.
    const std::vector<TimeRange> ranges = {{start, start + 4 * Day},
                                           {start + 1, start + Day - 1},
                                           {start + 90 * Minute, start + 3 * Day},
                                           {start + 7 * Minute + 30'000, start + 8 * Minute},
                                           {start + Day, start + Day + 1},
                                           {std::nullopt, start + Day},
                                           {start + 2 * Day + 1234, std::nullopt}};
    for (const TimeRange& range : ranges) {
        // Open bounds become the same extremes the tally uses, so the direct count compares like
        // with like.
        const std::int64_t from = range.from.value_or(std::numeric_limits<std::int64_t>::min() + 1);
        const std::int64_t to = range.to.value_or(std::numeric_limits<std::int64_t>::max());
        const auto tally = store->Tally(TableKind::Beacon, range);
        ASSERT_TRUE(tally);
        // The tally must equal a direct count of records with from <= time < to.
        EXPECT_EQ(tally->records,
                  Query("SELECT count(*) FROM beacon WHERE " + TimeColumn() + " >= " + std::to_string(from) + " AND "
                        + TimeColumn() + " < " + std::to_string(to)))
            << from << ".." << to;
    }
}

TEST_P(ArchiveStoreTest, ATrendIsReadAsFinelyAsAskedAndASpikeShowsAtEveryLevel)
{
    auto store = Open();
    std::vector<ArchivedFrame> frames;
    // Thirty beacons 20 minutes apart read 10 except the one at i = 17, the spike; i as serial
    // keeps equal values distinct frames.
    for (int i = 0; i < 30; ++i)
        frames.push_back(Heard(BeaconWith(i == 17 ? 5000 : 10, i), "a.csv", Noon + i * 20 * Minute));
    Add(*store, frames);
    const TimeRange range{Noon, Noon + 30 * 20 * Minute};
    const auto trend = [&](std::int64_t resolution, TrendLevel expected) {
        std::vector<TrendPoint> points;
        const auto level = store->ReadTrend(TableKind::Beacon, 0, range, resolution,
                                            [&](const TrendPoint& point) { points.push_back(point); });
        EXPECT_EQ(level, expected);
        return points;
    };
    // A 1000 ms resolution is finer than any reduction, so the trend comes from records, one point
    // per record.
    const std::vector<TrendPoint> records = trend(1000, TrendLevel::Record);
    ASSERT_EQ(records.size(), 30u);
    EXPECT_EQ(records[17].time, Noon + 17 * 20 * Minute);
    EXPECT_EQ(records[17].highest, 5000);
    EXPECT_EQ(records[16].lowest, 10);
    // Coarser resolutions read minute, hour and day reductions; each level must keep the spike as
    // a highest, the 10 as a lowest, and a total count of 30.
    for (const auto& [resolution, level] :
         {std::pair{5 * Minute, TrendLevel::Minute}, {2 * 60 * Minute, TrendLevel::Hour}, {Day, TrendLevel::Day}}) {
        const std::vector<TrendPoint> points = trend(resolution, level);
        ASSERT_FALSE(points.empty());
        // Starts far above any value so the first point sets the lowest.
        double lowest = 1e9;
        double highest = 0;
        qint64 count = 0;
        for (const TrendPoint& point : points) {
            lowest = std::min(lowest, point.lowest);
            highest = std::max(highest, point.highest);
            count += point.count;
        }
        EXPECT_EQ(lowest, 10);
        EXPECT_EQ(highest, 5000);
        EXPECT_EQ(count, 30);
    }
    // ReadTrend refuses a channel outside the beacon table.
    EXPECT_FALSE(store->ReadTrend(TableKind::Beacon, FirstObcChannel, range, 1000, [](const TrendPoint&) {}));
}

TEST_P(ArchiveStoreTest, TheNewestRecordsOfARangeComeInTimeOrder)
{
    auto store = Open();
    std::vector<ArchivedFrame> frames;
    // Times fall as i rises, from Noon + 5 minutes down to Noon.
    for (int i = 0; i < 6; ++i)
        frames.push_back(Heard(BeaconWith(i), "a.csv", Noon + (5 - i) * Minute));
    Add(*store, frames);
    std::vector<UtcMilliseconds> times;
    // Noon + 5 minutes lies at the range's end and is left out; of the remaining five the three
    // newest are returned oldest first.
    ASSERT_TRUE(store->ReadNewestRecords(TableKind::Beacon, {Noon, Noon + 5 * Minute}, 3,
                                         [&](const ArchivedRecord& record) { times.push_back(record.time); }));
    EXPECT_EQ(times, (std::vector<UtcMilliseconds>{Noon + 2 * Minute, Noon + 3 * Minute, Noon + 4 * Minute}));
}

TEST_P(ArchiveStoreTest, ACopyKeepsEachFrameOnceWithEveryReceptionAndItsRecordAsItWas)
{
    auto store = Open();
    // An untimed beacon with NaN in its first channel and only three fields, to check the copy
    // keeps all three traits.
    ArchivedFrame partial = Heard(BeaconFrame(NumberedFields(3)), "c.csv", UnknownTime, "no time");
    partial.values[0] = std::nan("");
    // Five receptions of four frames: beacon 0 is heard twice, so the copy must hold 4 records and
    // 5 receptions.
    Add(*store,
        {Heard(PassBeaconFrame(0), "b.csv", Noon + 900, "late"), Heard(PassBeaconFrame(0), "a.csv", Noon + 100),
         Heard(PassObcFrame(0), "live", Noon + 200), Heard(PassBeaconFrame(1), "a.csv", Noon + 5000), partial});
    QString problem;
    const QString copyPath = folder_.filePath("copy.sqlite");
    auto copy = OpenSqliteArchive(copyPath, ArchiveAccess::Write, problem);
    ASSERT_TRUE(copy) << problem.toStdString();
    const auto copied = CopyArchive(*store, *copy, {}, problem);
    ASSERT_TRUE(copied) << problem.toStdString();
    EXPECT_EQ(copied->records, 4);
    EXPECT_EQ(copied->receptions, 5);
    // Records compare by time, stamp, filled count and values, with NaN matching NaN since NaN ==
    // NaN is false.
    const auto same = [](const std::vector<Read>& a, const std::vector<Read>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            const bool valuesAlike =
                std::equal(a[i].own.begin(), a[i].own.end(), b[i].own.begin(),
                           [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); });
            if (a[i].time != b[i].time || a[i].stamp != b[i].stamp || a[i].filled != b[i].filled || !valuesAlike)
                return false;
        }
        return true;
    };
    for (TableKind table : {TableKind::Beacon, TableKind::Obc})
        EXPECT_TRUE(same(ReadAll(*copy, table), ReadAll(*store, table)));
    // The later reception of beacon 0 keeps its source and stamp in the copy though the record
    // took the earlier one.
    EXPECT_EQ(QueryNumber(copyPath, "SELECT count(*) FROM receptions WHERE source = 'b.csv' AND rx_stamp = 'late'"), 1);

    // Copied again either way, nothing is new; a range takes its records' receptions only.
    EXPECT_EQ(CopyArchive(*store, *copy, {}, problem)->receptions, 0);
    EXPECT_EQ(CopyArchive(*copy, *store, {}, problem)->receptions, 0);
    auto part = OpenSqliteArchive(folder_.filePath("part.sqlite"), ArchiveAccess::Write, problem);
    ASSERT_TRUE(part) << problem.toStdString();
    // Noon to Noon + 1000 takes beacon 0 and the onboard-computer frame, 2 records, with all three
    // of their receptions, including the late one.
    const auto ranged = CopyArchive(*store, *part, {Noon, Noon + 1000}, problem);
    ASSERT_TRUE(ranged) << problem.toStdString();
    EXPECT_EQ(ranged->records, 2);
    EXPECT_EQ(ranged->receptions, 3);
}

// Each TEST_P above runs once per store kind, named through StoreName.
INSTANTIATE_TEST_SUITE_P(Stores, ArchiveStoreTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

}  // namespace
}  // namespace skarvel::test
