#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <span>

namespace skarvel {

inline constexpr int ChannelCount = 68;

// The channels the program treats specially.
inline constexpr int FirstObcChannel = 29;     // 0..28 come from the beacon, 29..67 from the OBC frame
inline constexpr int OnboardTimeChannel = 29;  // seconds since 1970, shown as a date in reports
inline constexpr int FixQualityChannel = 64;   // a GPS fix quality, shown as a word

enum class TableKind { Beacon, Obc };

// A value for every channel, by channel number.
using ChannelValues = std::array<double, ChannelCount>;

// How a value box shows a channel's value: the general number text, format "0.##", or the
// GPS fix-quality word.
enum class ValueFormat { General, TwoDecimals, FixQuality };

// The channels charted together when a channel is chosen with Shift or the right button.
struct ChannelGroup {
    std::array<int, 3> channels{};
    int size = 0;

    constexpr std::span<const int> Series() const { return {channels.data(), static_cast<size_t>(size)}; }
};

// The two magnetometers and the axes of their files.
enum class Magnetometer { None, Mmc, Mpu };

// What the program knows about a channel beyond its decoding (the decoders' field tables
// say how it is decoded): caption and unit, how its value box shows it and whether in grey,
// the chart group it draws, and its column in the magnetometer files.
struct Channel {
    int index;
    QStringView caption;
    QStringView unit;  // empty: the channel has no unit
    ValueFormat format;
    bool grey;           // a light-grey value box
    ChannelGroup group;  // size 0: the chart stays as it was
    Magnetometer magnetometer;
    int magnetometerAxis;  // 0, 1, 2 for x, y, z of its magnetometer
};

const std::array<Channel, ChannelCount>& ChannelCatalogue();

QString ChannelCaption(int channel);
QString ChannelUnit(int channel);

constexpr TableKind ChannelTable(int channel)
{
    return channel < FirstObcChannel ? TableKind::Beacon : TableKind::Obc;
}

// The channel of a magnetometer's axis (0 x, 1 y, 2 z).
int MagnetometerChannel(Magnetometer magnetometer, int axis);

}  // namespace skarvel
