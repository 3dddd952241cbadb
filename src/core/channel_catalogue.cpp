/*
 * Holds one constant row per telemetry channel and answers lookups by channel number or by
 * magnetometer axis. A compile-time check proves the rows are sound, so the accessors can index
 * and search them without runtime checks. Row k describes channel k, and the channel number alone
 * picks a row. ChannelCaption and ChannelUnit go through at(), so a number outside 0..67 throws
 * std::out_of_range instead of reading past the array.
 */
#include "core/channel_catalogue.h"

#include <algorithm>

namespace skarvel {

namespace {

using enum ValueFormat;
using enum Magnetometer;

// No chart group: a choice with Shift leaves the chart as it was.
constexpr ChannelGroup Alone{};
// A two-channel chart group: the third slot stays 0, and size 2 keeps Series to the first two, so
// G(0, 1) charts channels 0 and 1 only.
constexpr ChannelGroup G(int a, int b)
{
    return {{a, b, 0}, 2};
}
// A three-channel group fills every slot; size 3 makes Series return all of them.
constexpr ChannelGroup G(int a, int b, int c)
{
    return {{a, b, c}, 3};
}

// One row a channel: index, caption, unit, value format, grey box, chart group, magnetometer
// file column. The captions and units are those of the satellite's documentation; exported
// files and reports repeat them.
constexpr std::array<Channel, ChannelCount> Catalogue{{
    {0, u"Uptime total", u"s", General, false, G(0, 1), None, 0},
    {1, u"Uptime since reset", u"s", General, false, G(0, 1), None, 0},
    {2, u"Reset Counter", u"", General, false, Alone, None, 0},
    {3, u"MCU Voltage", u"mV", General, false, Alone, None, 0},
    {4, u"Auxiliary Voltage", u"mV", General, false, Alone, None, 0},
    {5, u"CPU Core Temp", u"C", TwoDecimals, false, G(5, 6), None, 0},
    {6, u"PA Temp", u"C", TwoDecimals, false, G(5, 6), None, 0},
    {7, u"RX Immediate", u"", General, false, G(7, 8, 9), None, 0},
    {8, u"RX Avg", u"", General, false, G(7, 8, 9), None, 0},
    {9, u"RX Max", u"", General, false, G(7, 8, 9), None, 0},
    {10, u"RX Back Imm", u"", General, false, G(10, 11, 12), None, 0},
    {11, u"RX Back Avg", u"", General, false, G(10, 11, 12), None, 0},
    {12, u"RX Back Max", u"", General, false, G(10, 11, 12), None, 0},
    {13, u"RX Packets", u"", General, false, G(13, 14), None, 0},
    {14, u"TX Packets", u"", General, false, G(13, 14), None, 0},
    {15, u"AX.25 RX Pkts", u"", General, false, G(15, 16), None, 0},
    {16, u"AX.25 TX Pkts", u"", General, false, G(16, 17), None, 0},
    {17, u"Digi RX Count", u"", General, false, G(16, 17), None, 0},
    {18, u"Digi TX Count", u"", General, false, G(22, 21, 18), None, 0},
    {19, u"CSP RX Pkts", u"", General, false, G(19, 20), None, 0},
    {20, u"CSP TX Pkts", u"", General, false, G(19, 20), None, 0},
    {21, u"I2C1 RX Pkts", u"", General, false, G(22, 21, 18), None, 0},
    {22, u"I2C1 TX Pkts", u"", General, false, G(22, 21, 18), None, 0},
    {23, u"I2C2 RX Pkts", u"", General, false, G(23, 24), None, 0},
    {24, u"I2C2 TX Pkts", u"", General, false, G(23, 24), None, 0},
    {25, u"RX485 RX Pkts", u"", General, false, G(25, 26), None, 0},
    {26, u"RX485 TX Pkts", u"", General, false, G(25, 26), None, 0},
    {27, u"MCU RX Pkts", u"", General, false, G(27, 28), None, 0},
    {28, u"MCU TX Pkts", u"", General, false, G(27, 28), None, 0},
    {29, u"Timestamp", u"", General, false, Alone, None, 0},
    {30, u"OBC Temp", u"C", TwoDecimals, false, Alone, None, 0},
    {31, u"Solar Temp X+", u"C", TwoDecimals, false, G(31, 32), None, 0},
    {32, u"Solar Temp Y+", u"C", TwoDecimals, false, G(31, 32), None, 0},
    {33, u"Solar Temp X-", u"C", TwoDecimals, false, G(33, 34, 35), None, 0},
    {34, u"Solar Temp Y-", u"C", TwoDecimals, false, G(33, 34, 35), None, 0},
    {35, u"SolarTemp Z-", u"C", TwoDecimals, false, G(31, 32, 35), None, 0},
    {36, u"Magn MMC X", u"nT", TwoDecimals, false, G(36, 37, 38), Mmc, 0},
    {37, u"Magn MMC Y", u"nT", TwoDecimals, false, G(36, 37, 38), Mmc, 1},
    {38, u"Magn MMC Z", u"nT", TwoDecimals, false, G(36, 37, 38), Mmc, 2},
    {39, u"Magn MPU X", u"nT", TwoDecimals, false, G(39, 40, 41), Mpu, 0},
    {40, u"Magn MPU Y", u"nT", TwoDecimals, false, G(39, 40, 41), Mpu, 1},
    {41, u"Magn MPU Z", u"nT", TwoDecimals, false, G(39, 40, 41), Mpu, 2},
    {42, u"Magn MPU Temp", u"C", TwoDecimals, false, Alone, None, 0},
    {43, u"Gyro MPU X", u"deg/s", TwoDecimals, false, G(43, 44, 45), None, 0},
    {44, u"Gyro MPU Y", u"deg/s", TwoDecimals, false, G(43, 44, 45), None, 0},
    {45, u"Gyro MPU Z", u"deg/s", TwoDecimals, false, G(43, 44, 45), None, 0},
    {46, u"Accel MPU X", u"m/s\u00B2", TwoDecimals, false, G(46, 47, 48), None, 0},
    {47, u"Accel MPU Y", u"m/s\u00B2", TwoDecimals, false, G(46, 47, 48), None, 0},
    {48, u"Accel MPU Z", u"m/s\u00B2", TwoDecimals, false, G(46, 47, 48), None, 0},
    {49, u"OBC UptimeRes", u"s", General, false, Alone, None, 0},
    {50, u"OBC UptimeTot", u"s", General, false, Alone, None, 0},
    {51, u"OBC Resets", u"", General, false, Alone, None, 0},
    {52, u"OBC PacketsRX", u"", General, false, Alone, None, 0},
    {53, u"SunSens Temp Y-", u"C", TwoDecimals, true, Alone, None, 0},
    {54, u"SunSens Temp Y+", u"C", TwoDecimals, true, Alone, None, 0},
    {55, u"SunSens Temp X+", u"C", TwoDecimals, true, Alone, None, 0},
    {56, u"SunSens Temp X-", u"C", TwoDecimals, true, Alone, None, 0},
    {57, u"SunSens Temp Z-", u"C", TwoDecimals, true, Alone, None, 0},
    {58, u"SunSens IRR Y-", u"", General, false, Alone, None, 0},
    {59, u"SunSens IRR Y+", u"", General, false, Alone, None, 0},
    {60, u"SunSens IRR X+", u"", General, false, Alone, None, 0},
    {61, u"SunSens IRR X-", u"", General, false, Alone, None, 0},
    {62, u"SunSens IRR Z-", u"", General, false, Alone, None, 0},
    {63, u"GPS Resets", u"", General, false, Alone, None, 0},
    {64, u"GPS Fix Qual", u"", FixQuality, false, Alone, None, 0},
    {65, u"Sats tracked", u"", General, false, Alone, None, 0},
    {66, u"GPS Temp", u"C", TwoDecimals, false, Alone, None, 0},
    {67, u"OBC FAT TS free", u"kB", TwoDecimals, false, Alone, None, 0},
}};

// The rows stand in index order, every caption is there, a chart group holds the channels
// of one table, and each magnetometer has its three axes once.
constexpr bool RowsAreSound()
{
    // Counts, for each magnetometer (indexed by its enum value: None 0, Mmc 1, Mpu 2) and axis,
    // how many rows claim it; only the Mmc and Mpu counts are checked afterwards.
    int axes[3][3] = {};
    for (int k = 0; k < ChannelCount; ++k) {
        const Channel& row = Catalogue[static_cast<size_t>(k)];
        // Index must equal position, so Catalogue[k] is channel k; the accessors and
        // MagnetometerChannel's returned index depend on it.
        if (row.index != k || row.caption.empty())
            return false;
        // Each charted series must be a real channel on the same side of FirstObcChannel as the
        // chosen one. For example, G(31, 32) on channel 31 passes because 29 <= 31, 32 <= 67.
        for (int series : row.group.Series()) {
            if (series < 0 || series >= ChannelCount || ChannelTable(series) != ChannelTable(k))
                return false;
        }
        // A magnetometer column only belongs to an OBC channel, with axis 0, 1 or 2.
        if (row.magnetometer != None
            && (ChannelTable(k) != TableKind::Obc || row.magnetometerAxis < 0 || row.magnetometerAxis > 2))
            return false;
        // None rows are counted too, so their axis must also lie in 0..2: an index outside the
        // array is not a constant expression and stops the build.
        ++axes[static_cast<int>(row.magnetometer)][row.magnetometerAxis];
    }
    // Each axis of both magnetometers must appear exactly once. This guarantees that
    // MagnetometerChannel finds one row for Mmc or Mpu with axis 0..2.
    for (Magnetometer sensor : {Mmc, Mpu})
        for (int axis = 0; axis < 3; ++axis)
            if (axes[static_cast<int>(sensor)][axis] != 1)
                return false;
    return true;
}
// Runs the whole check while compiling: a bad row is a build error rather than a wrong chart or
// file column.
static_assert(RowsAreSound());
// The onboard time channel must be a plain unitless number, since reports turn its value into a
// date.
static_assert(Catalogue[OnboardTimeChannel].format == General && Catalogue[OnboardTimeChannel].unit.empty());
static_assert(Catalogue[FixQualityChannel].format == FixQuality);
// Channel 29 is both the first OBC channel and the onboard time, and row 28 is still in place as
// the last beacon row.
static_assert(Catalogue[FirstObcChannel - 1].index == FirstObcChannel - 1 && FirstObcChannel == OnboardTimeChannel);

}  // namespace

// A reference to the one static table; it lives as long as the program.
const std::array<Channel, ChannelCount>& ChannelCatalogue()
{
    return Catalogue;
}

QString ChannelCaption(int channel)
{
    // A negative channel cast to size_t becomes huge, so at() throws for it as for 68 and above.
    // The view is copied into a new QString.
    return Catalogue.at(static_cast<size_t>(channel)).caption.toString();
}

QString ChannelUnit(int channel)
{
    return Catalogue.at(static_cast<size_t>(channel)).unit.toString();
}

int MagnetometerChannel(Magnetometer magnetometer, int axis)
{
    // Linear search over the 68 rows in index order. For example, Mpu axis 1 matches row 40 and
    // returns channel 40.
    const auto* row = std::find_if(Catalogue.begin(), Catalogue.end(), [&](const Channel& channel) {
        return channel.magnetometer == magnetometer && channel.magnetometerAxis == axis;
    });
    return row->index;
}

}  // namespace skarvel
