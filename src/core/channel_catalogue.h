#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace skarvel {

inline constexpr int ChannelCount = 68;
// Channels 0..28 come from the beacon, 29..67 from the OBC telemetry frame.
inline constexpr int FirstObcChannel = 29;

enum class TableKind { Beacon, Obc };

struct Channel {
    QStringView caption;
    QStringView unit;  // empty: the channel has no unit
};

const std::array<Channel, ChannelCount>& ChannelCatalogue();

QString ChannelCaption(int channel);
QString ChannelUnit(int channel);

constexpr TableKind ChannelTable(int channel)
{
    return channel < FirstObcChannel ? TableKind::Beacon : TableKind::Obc;
}

}  // namespace skarvel
