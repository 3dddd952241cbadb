#pragma once

#include "session/archive_view.h"

#include <cstdint>
#include <vector>

namespace skarvel {

// A channel's trend as drawn: per pixel column that holds values, the lowest and highest of
// them; a row of NaN where the line breaks, because nothing was received for too long.
struct TrendColumns {
    std::vector<double> keys;  // seconds since 1970, as the time axis counts
    std::vector<double> lowest;
    std::vector<double> highest;
};

// How long without a value breaks the line: longer than a few columns and than two buckets
// of the level read, and never less than ten minutes, so that a pass stays one line and passes
// hours apart stand apart.
std::int64_t TrendGapMs(TrendLevel level, std::int64_t resolution);

// The points of a trend read at a level gathered into columns of columnMs milliseconds (a
// pixel's) from from on. Single records keep their own time; a column of reductions stands at its
// middle, so that each takes a pixel of its own.
TrendColumns GatherTrendColumns(const std::vector<TrendPoint>& points, TrendLevel level, UtcMilliseconds from,
                                double columnMs, std::int64_t gapMs);

}  // namespace skarvel
