/*
 * Google Test checks of GatherTrendColumns and TrendGapMs. Points are grouped into columns of a
 * given width counted from a start time, each column keeping its lowest and highest value, with
 * keys in seconds. A silence longer than the gap puts a NaN column into the line.
 */
#include "ui/trend_columns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace skarvel {
namespace {

constexpr UtcMilliseconds Start = 1661860800000;
constexpr std::int64_t Minute = 60'000;

// A raw record at Start + at ms whose lowest and highest are both value, with a count of 1.
TrendPoint Record(std::int64_t at, double value)
{
    return {Start + at, value, value, 1};
}

TEST(TrendColumns, PointsOfAColumnMergeAndALongSilenceBreaksTheLine)
{
    // A pass of records ten seconds apart, columns of twenty seconds, then the next pass.
    const std::vector<TrendPoint> points = {Record(0, 5),     Record(10'000, 9),           Record(20'000, 7),
                                            Record(30'000, 1), Record(90 * Minute, 4)};
    const std::int64_t gap = TrendGapMs(TrendLevel::Record, 20'000);
    EXPECT_EQ(gap, 10 * Minute);
    // Trace: records at 0 and 10 s fall in column 0 (5..9), and those at 20 and 30 s in column 1
    // (1..7). The 90-minute silence exceeds the 10-minute gap, so column 2 is NaN and column 3
    // holds the late record.
    const TrendColumns columns = GatherTrendColumns(points, TrendLevel::Record, Start, 20'000, gap);
    ASSERT_EQ(columns.keys.size(), 4u);
    EXPECT_EQ(columns.lowest[0], 5);
    EXPECT_EQ(columns.highest[0], 9);
    EXPECT_EQ(columns.keys[1], static_cast<double>(Start + 20'000) / 1000);
    EXPECT_EQ(columns.lowest[1], 1);
    EXPECT_EQ(columns.highest[1], 7);
    EXPECT_TRUE(std::isnan(columns.lowest[2]));
    EXPECT_EQ(columns.keys[3], static_cast<double>(Start + 90 * Minute) / 1000);
}

TEST(TrendColumns, ReductionsStandAtTheirColumnsMiddleAndTheGapGrowsWithTheSpan)
{
    const std::vector<TrendPoint> hours = {{Start, 1, 3, 40}, {Start + 60 * Minute, 2, 8, 40}};
    // Both hour rows fall in one 90-minute column, keyed at its middle, Start + 45 min. Its lowest
    // is 1 and its highest is 8.
    const TrendColumns columns = GatherTrendColumns(hours, TrendLevel::Hour, Start, 90 * Minute, Minute);
    ASSERT_EQ(columns.keys.size(), 1u);
    EXPECT_EQ(columns.keys[0], static_cast<double>(Start + 45 * Minute) / 1000);
    EXPECT_EQ(columns.lowest[0], 1);
    EXPECT_EQ(columns.highest[0], 8);
    // Two days of hour rows: a silence of two buckets is no gap, eight columns are.
    EXPECT_EQ(TrendGapMs(TrendLevel::Hour, 90 * Minute), 8 * 90 * Minute);
    EXPECT_EQ(TrendGapMs(TrendLevel::Day, 60 * Minute), 2 * 24 * 60 * Minute);
}

}  // namespace
}  // namespace skarvel
