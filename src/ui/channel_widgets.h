#pragma once

#include "core/channel_catalogue.h"

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace skarvel {

// The three controls of every channel: option button (caption), value box, unit label.
struct ChannelWidgets {
    std::array<QRadioButton*, ChannelCount> options{};
    std::array<QLineEdit*, ChannelCount> values{};
    std::array<QLabel*, ChannelCount> units{};
};

}  // namespace skarvel
