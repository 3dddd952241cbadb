/*
 * Looks up the combined chart that a channel selects, from a fixed table of chooser channels and
 * the group each one charts.
 */
#include "ui/combined_charts.h"

#include <algorithm>

namespace skarvel {

namespace {

struct CombinedChart {
    std::array<int, 3> choosers;  // the channels whose choice draws this chart; -1 unused
    ChannelGroup group;
};

// The group's order, not the choosers' order, is the order of the series: choosing 18, 21 or 22
// charts 22, 21 and 18. A group may hold a channel that does not choose it, as 16 does in the
// chart chosen by 15.
constexpr CombinedChart CombinedCharts[] = {
    {{0, 1, -1}, {{0, 1}, 2}},
    {{5, 6, -1}, {{5, 6}, 2}},
    {{7, 8, 9}, {{7, 8, 9}, 3}},
    {{10, 11, 12}, {{10, 11, 12}, 3}},
    {{13, 14, -1}, {{13, 14}, 2}},
    {{15, -1, -1}, {{15, 16}, 2}},
    {{16, 17, -1}, {{16, 17}, 2}},
    {{18, 21, 22}, {{22, 21, 18}, 3}},
    {{19, 20, -1}, {{19, 20}, 2}},
    {{23, 24, -1}, {{23, 24}, 2}},
    {{25, 26, -1}, {{25, 26}, 2}},
    {{27, 28, -1}, {{27, 28}, 2}},
    {{31, 32, -1}, {{31, 32}, 2}},
    {{33, 34, -1}, {{33, 34, 35}, 3}},
    {{35, -1, -1}, {{31, 32, 35}, 3}},
    {{36, 37, 38}, {{36, 37, 38}, 3}},
    {{39, 40, 41}, {{39, 40, 41}, 3}},
    {{43, 44, 45}, {{43, 44, 45}, 3}},
    {{46, 47, 48}, {{46, 47, 48}, 3}},
};

}  // namespace

std::optional<ChannelGroup> CombinedChartGroup(int channel)
{
    // The first entry naming the channel wins; channels not named in any entry get nullopt.
    const auto* found = std::find_if(std::begin(CombinedCharts), std::end(CombinedCharts), [channel](const CombinedChart& chart) {
        return std::find(chart.choosers.begin(), chart.choosers.end(), channel) != chart.choosers.end();
    });
    if (found == std::end(CombinedCharts))
        return std::nullopt;
    return found->group;
}

}  // namespace skarvel
