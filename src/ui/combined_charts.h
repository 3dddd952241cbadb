#pragma once

#include <array>
#include <optional>
#include <span>

namespace skarvel {

// Two or three channels of one table charted together.
struct ChannelGroup {
    std::array<int, 3> channels{};
    int size = 0;

    std::span<const int> Series() const { return {channels.data(), static_cast<size_t>(size)}; }
};

// The combined chart chosen with channel k (Shift or right button); nullopt for a channel
// that has none.
std::optional<ChannelGroup> CombinedChartGroup(int channel);

}  // namespace skarvel
