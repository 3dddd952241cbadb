#pragma once

#include "core/channel_catalogue.h"

#include <QStringView>

#include <array>
#include <optional>

namespace skarvel {

// Where a value stands against its channel's limits. Red is outside yellow; a value equal to a
// limit is inside it.
enum class LimitState { None, YellowLow, YellowHigh, RedLow, RedHigh };
inline constexpr size_t LimitStateCount = 5;

// "yellow_low", ...; "none" for None.
QStringView LimitStateName(LimitState state);
bool IsRed(LimitState state);

// One channel's limits, any of them left out, and how many records in a row it takes to enter
// a state or to leave it.
struct ChannelLimits {
    std::optional<double> redLow;
    std::optional<double> yellowLow;
    std::optional<double> yellowHigh;
    std::optional<double> redHigh;
    int persistence = 1;

    // The value's own state; a value that is no number has none.
    LimitState StateOf(double value) const;
    // The limit the state has crossed (red_low's value for RedLow, ...); nothing for None.
    std::optional<double> LimitOf(LimitState state) const;
};

// The active limits of every channel; a channel without any has none.
using LimitSet = std::array<std::optional<ChannelLimits>, ChannelCount>;

// A channel's state over its records in turn, persistence applied: a state the values have
// held for persistence records in a row, else the one before. A value that is no number has no
// state: it neither counts nor breaks a run.
class LimitTracker {
public:
    // The state after this value; changed tells whether it is another than before.
    LimitState Take(const ChannelLimits& limits, double value, bool& changed);
    LimitState State() const { return state_; }

private:
    LimitState state_ = LimitState::None;
    LimitState candidate_ = LimitState::None;
    int run_ = 0;
};

}  // namespace skarvel
