#pragma once

#include "core/channel_catalogue.h"

#include <string>
#include <string_view>

namespace skarvel {

// A channel's column in the archive: its caption in lower-case snake case ("MCU Voltage" is
// mcu_voltage), a "+" or "-" of an axis spelt out ("Solar Temp X+" is solar_temp_x_plus) so that
// the two ends of an axis stay two columns. Letters, digits and "_" only: safe as an SQL name.
std::string ChannelColumn(int channel);

// ", <before>column<after>" for each of the table's own channels in order, as a statement lists
// them.
std::string ChannelColumnList(TableKind table, std::string_view after = {}, std::string_view before = {});

// The table of a kind: "beacon" or "obc".
const char* ArchiveTableName(TableKind table);

}  // namespace skarvel
