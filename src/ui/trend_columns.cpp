/*
 * Turns points read from the archive into pixel columns for the trend. GatherTrendColumns merges
 * consecutive points that fall in one column into that column's lowest and highest values. Between
 * points that lie further apart than the gap, it puts a NaN row. TrendGapMs works out that gap
 * from the level's bucket and the resolution.
 */
#include "ui/trend_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skarvel {

namespace {

constexpr std::int64_t MinuteMs = 60'000;
constexpr std::int64_t ShortestGapMs = 10 * MinuteMs;
constexpr std::int64_t GapColumns = 8;

std::int64_t BucketMs(TrendLevel level)
{
    // Bucket length of the level, looked up in the reduction table. A level that is not listed
    // gives 0, and the gap then rests on the column count and the ten-minute floor.
    for (const ReductionLevel& reduction : ReductionLevels()) {
        if (reduction.level == level)
            return reduction.bucketMs;
    }
    return 0;
}

}  // namespace

std::int64_t TrendGapMs(TrendLevel level, std::int64_t resolution)
{
    // A resolution of 3000 ms makes eight columns 24 s long, so the gap is ten minutes unless two
    // buckets of the level are longer.
    return std::max({2 * BucketMs(level), GapColumns * resolution, ShortestGapMs});
}

TrendColumns GatherTrendColumns(const std::vector<TrendPoint>& points, TrendLevel level, UtcMilliseconds from,
                                double columnMs, std::int64_t gapMs)
{
    columnMs = std::max(1.0, columnMs);
    TrendColumns columns;
    constexpr double Break = std::numeric_limits<double>::quiet_NaN();
    // The lowest int64 stands for the present column, so the first point always opens a column.
    std::int64_t column = std::numeric_limits<std::int64_t>::min();
    UtcMilliseconds last = UnknownTime;
    for (const TrendPoint& point : points) {
        // Column of the point, counted from from: with columnMs 3000 and from at 0, a point at
        // 7000 ms falls in column 2.
        const auto at = static_cast<std::int64_t>(std::floor(static_cast<double>(point.time - from) / columnMs));
        // Only consecutive points merge, so the points must come in time order. A gap inside one
        // column is not checked.
        if (at == column) {
            columns.lowest.back() = std::min(columns.lowest.back(), point.lowest);
            columns.highest.back() = std::max(columns.highest.back(), point.highest);
            last = point.time;
            continue;
        }
        if (last != UnknownTime && point.time - last > gapMs) {
            // The break row stands halfway between the two points; dividing by 2000 halves the sum
            // and turns milliseconds into seconds.
            columns.keys.push_back(static_cast<double>(last + point.time) / 2000.0);
            columns.lowest.push_back(Break);
            columns.highest.push_back(Break);
        }
        column = at;
        last = point.time;
        // A column of reductions is keyed at its middle: column 2 of 3000 ms, counted from 0,
        // stands at 7500 ms, which is 7.5 s.
        const double key = level == TrendLevel::Record
            ? static_cast<double>(point.time)
            : static_cast<double>(from) + (static_cast<double>(at) + 0.5) * columnMs;
        columns.keys.push_back(key / 1000.0);
        columns.lowest.push_back(point.lowest);
        columns.highest.push_back(point.highest);
    }
    return columns;
}

}  // namespace skarvel
