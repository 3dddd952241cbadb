#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace skarvel::capturegen {

// The satellite's AX.25 UI header (CQ <- QX7KVN, control UI, no layer 3): SSID 0 for the
// beacon, SSID 15 for OBC telemetry.
QByteArray BeaconHeaderBytes();
QByteArray ObcHeaderBytes();

// The beacon's raw fields, as the satellite puts them into its comma list.
struct BeaconFields {
    std::uint32_t uptimeTotal = 0;
    std::uint32_t uptimeSinceReset = 0;
    int resetCounter = 0;
    int mcuCentivolts = 0;  // MCU voltage in units of 10 mV
    int auxMillivolts = 0;
    int cpuThermistor = 2047;  // 12-bit divider readings, 1..4094
    int paThermistor = 2047;
    std::array<int, 6> rx{};                  // immediate, average, maximum; then the same for the back channel
    std::array<std::uint32_t, 16> packets{};  // RX/TX pairs: radio, AX.25, digipeater, CSP, I2C1, I2C2, RS485, MCU
};

// The beacon's comma list (46 fields); its last field is zero-padded so the whole frame
// comes to a fixed length when the values are short.
QByteArray BeaconText(const BeaconFields& fields);
// Header, one byte that opens the information field, then the comma list.
QByteArray BeaconFrame(const BeaconFields& fields);
// The same framing around any text, for frames the satellite would not send.
QByteArray BeaconFrameOfText(QByteArrayView text);

inline constexpr int ObcPayloadBytes = 92;
using ObcPayload = std::array<std::uint8_t, ObcPayloadBytes>;

// Header, the payload's 124 base64 characters and one closing byte: 141 bytes.
QByteArray ObcFrame(const ObcPayload& payload);

// Little-endian writers into a payload at a 1-based position, as the frame layout counts.
void PutUInt8(ObcPayload& payload, int position, std::uint8_t value);
void PutInt16(ObcPayload& payload, int position, std::int16_t value);
void PutUInt16(ObcPayload& payload, int position, std::uint16_t value);
void PutUInt32(ObcPayload& payload, int position, std::uint32_t value);
void PutFloat32(ObcPayload& payload, int position, float value);

}  // namespace skarvel::capturegen
