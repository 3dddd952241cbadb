#pragma once

#include "core/channel_catalogue.h"

#include <QString>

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

// Why a channel has no column in a table ("channel 40 is not one of the beacon table's"), or
// empty when it has.
QString ChannelOutsideTable(TableKind table, int channel);

// The table of a kind: "beacon" or "obc".
const char* ArchiveTableName(TableKind table);

}  // namespace skarvel
