#include "core/channel_catalogue.h"

namespace skarvel {

namespace {

constexpr std::array<Channel, ChannelCount> Catalogue{{
    {u"Uptime total", u"s"},
    {u"Uptime since reset", u"s"},
    {u"Reset Counter", u""},
    {u"MCU Voltage", u"mV"},
    {u"Auxiliary Voltage", u"mV"},
    {u"CPU Core Temp", u"C"},
    {u"PA Temp", u"C"},
    {u"RX Immediate", u""},
    {u"RX Avg", u""},
    {u"RX Max", u""},
    {u"RX Back Imm", u""},
    {u"RX Back Avg", u""},
    {u"RX Back Max", u""},
    {u"RX Packets", u""},
    {u"TX Packets", u""},
    {u"AX.25 RX Pkts", u""},
    {u"AX.25 TX Pkts", u""},
    {u"Digi RX Count", u""},
    {u"Digi TX Count", u""},
    {u"CSP RX Pkts", u""},
    {u"CSP TX Pkts", u""},
    {u"I2C1 RX Pkts", u""},
    {u"I2C1 TX Pkts", u""},
    {u"I2C2 RX Pkts", u""},
    {u"I2C2 TX Pkts", u""},
    {u"RX485 RX Pkts", u""},
    {u"RX485 TX Pkts", u""},
    {u"MCU RX Pkts", u""},
    {u"MCU TX Pkts", u""},
    {u"Timestamp", u""},
    {u"OBC Temp", u"C"},
    {u"Solar Temp X+", u"C"},
    {u"Solar Temp Y+", u"C"},
    {u"Solar Temp X-", u"C"},
    {u"Solar Temp Y-", u"C"},
    {u"SolarTemp Z-", u"C"},
    {u"Magn MMC X", u"nT"},
    {u"Magn MMC Y", u"nT"},
    {u"Magn MMC Z", u"nT"},
    {u"Magn MPU X", u"nT"},
    {u"Magn MPU Y", u"nT"},
    {u"Magn MPU Z", u"nT"},
    {u"Magn MPU Temp", u"C"},
    {u"Gyro MPU X", u"deg/s"},
    {u"Gyro MPU Y", u"deg/s"},
    {u"Gyro MPU Z", u"deg/s"},
    {u"Accel MPU X", u"m/s\u00B2"},
    {u"Accel MPU Y", u"m/s\u00B2"},
    {u"Accel MPU Z", u"m/s\u00B2"},
    {u"OBC UptimeRes", u"s"},
    {u"OBC UptimeTot", u"s"},
    {u"OBC Resets", u""},
    {u"OBC PacketsRX", u""},
    {u"SunSens Temp Y-", u"C"},
    {u"SunSens Temp Y+", u"C"},
    {u"SunSens Temp X+", u"C"},
    {u"SunSens Temp X-", u"C"},
    {u"SunSens Temp Z-", u"C"},
    {u"SunSens IRR Y-", u""},
    {u"SunSens IRR Y+", u""},
    {u"SunSens IRR X+", u""},
    {u"SunSens IRR X-", u""},
    {u"SunSens IRR Z-", u""},
    {u"GPS Resets", u""},
    {u"GPS Fix Qual", u""},
    {u"Sats tracked", u""},
    {u"GPS Temp", u"C"},
    {u"OBC FAT TS free", u"kB"},
}};

}  // namespace

const std::array<Channel, ChannelCount>& ChannelCatalogue()
{
    return Catalogue;
}

QString ChannelCaption(int channel)
{
    return Catalogue.at(channel).caption.toString();
}

QString ChannelUnit(int channel)
{
    return Catalogue.at(channel).unit.toString();
}

}  // namespace skarvel
