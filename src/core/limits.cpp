/*
 * Classifies a channel's value against its optional red and yellow limits, and follows that
 * classification over successive records. StateOf tests red before yellow and low before high, so
 * a value below both red_low and yellow_low reports RedLow. LimitTracker::Take passes each value
 * through StateOf and adopts a new state only once the same candidate has come persistence times
 * in a row.
 */
#include "core/limits.h"

#include <cmath>

namespace skarvel {

namespace {

// Indexed by the enum's underlying value, so the order must match LimitState's declaration.
constexpr std::array<QStringView, LimitStateCount> StateNames = {u"none", u"yellow_low", u"yellow_high", u"red_low",
                                                                 u"red_high"};

}  // namespace

QStringView LimitStateName(LimitState state)
{
    return StateNames[static_cast<size_t>(state)];
}

bool IsRed(LimitState state)
{
    return state == LimitState::RedLow || state == LimitState::RedHigh;
}

LimitState ChannelLimits::StateOf(double value) const
{
    if (std::isnan(value))
        return LimitState::None;
    if (redLow && value < *redLow)
        return LimitState::RedLow;
    if (redHigh && value > *redHigh)
        return LimitState::RedHigh;
    if (yellowLow && value < *yellowLow)
        return LimitState::YellowLow;
    if (yellowHigh && value > *yellowHigh)
        return LimitState::YellowHigh;
    return LimitState::None;
}

std::optional<double> ChannelLimits::LimitOf(LimitState state) const
{
    switch (state) {
    case LimitState::YellowLow:
        return yellowLow;
    case LimitState::YellowHigh:
        return yellowHigh;
    case LimitState::RedLow:
        return redLow;
    case LimitState::RedHigh:
        return redHigh;
    case LimitState::None:
        break;
    }
    return std::nullopt;
}

LimitState LimitTracker::Take(const ChannelLimits& limits, double value, bool& changed)
{
    changed = false;
    if (std::isnan(value))
        return state_;
    const LimitState valueState = limits.StateOf(value);
    if (valueState == state_) {
        run_ = 0;
        return state_;
    }
    // With persistence 3 and state None, three YellowHigh values give run 1, 2 and 3, and the
    // third switches the state. A value back in the current state resets run to 0 above.
    run_ = valueState == candidate_ ? run_ + 1 : 1;
    candidate_ = valueState;
    if (run_ >= limits.persistence) {
        state_ = candidate_;
        run_ = 0;
        changed = true;
    }
    return state_;
}

}  // namespace skarvel
