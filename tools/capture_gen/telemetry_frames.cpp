/*
 * Builds the satellite's AX.25 UI frames. Each starts with a 16-byte header: 13 address bytes, an
 * SSID byte, control and PID. A beacon frame follows it with '>' and the zero-padded comma list;
 * an OBC frame follows it with the payload in base64 and a closing newline. The Put writers fill
 * the payload little-endian at 1-based positions before ObcFrame encodes it.
 */
#include "telemetry_frames.h"

#include <QByteArrayList>

#include <algorithm>
#include <bit>

namespace skarvel::capturegen {

namespace {

// Destination "CQ" and source "QX7KVN", each character shifted left by one bit.
constexpr std::array<std::uint8_t, 13> AddressBytes = {
    0x86, 0xA2, 0x40, 0x40, 0x40, 0x40, 0xE0, 0xA2, 0xB0, 0x6E, 0x96, 0xAC, 0x9C,
};
constexpr std::uint8_t BeaconSsidByte = 0x61;
constexpr std::uint8_t ObcSsidByte = 0x7F;
constexpr std::uint8_t ControlUi = 0x03;
constexpr std::uint8_t PidNoLayer3 = 0xF0;

constexpr char BeaconInfoOpening = '>';
constexpr char ObcInfoClosing = '\n';
// The beacon frame length the padding aims at: above the beacon test's 200 bytes and below
// the 255 bytes a decoder can hold.
constexpr int BeaconFrameTarget = 224;

QByteArray Header(std::uint8_t ssidByte)
{
    // The header is the 13 address bytes, then SSID, control and PID, 16 bytes in all.
    QByteArray header(reinterpret_cast<const char*>(AddressBytes.data()), AddressBytes.size());
    header.append(static_cast<char>(ssidByte));
    header.append(static_cast<char>(ControlUi));
    header.append(static_cast<char>(PidNoLayer3));
    return header;
}

void PutLittleEndian(ObcPayload& payload, int position, std::uint64_t value, int bytes)
{
    // position - 1 makes the position 0-based, and byte i takes bits 8i to 8i+7. For example,
    // 0x1234 at position 89 puts 0x34 at index 88 and 0x12 at index 89. position + bytes - 1 must
    // not exceed 92.
    for (int i = 0; i < bytes; ++i)
        payload[static_cast<size_t>(position - 1 + i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

QByteArray BeaconHeaderBytes()
{
    return Header(BeaconSsidByte);
}

QByteArray ObcHeaderBytes()
{
    return Header(ObcSsidByte);
}

QByteArray BeaconText(const BeaconFields& f)
{
    const auto n = [](auto value) { return QByteArray::number(value); };
    const auto& p = f.packets;
    QByteArrayList fields = {
        "SKV",
        "B",
        n(f.uptimeTotal),
        n(f.uptimeSinceReset),
        "R",
        n(f.resetCounter),
        "V",
        n(f.mcuCentivolts),
        "A",
        n(f.auxMillivolts),
        "T",
        n(f.cpuThermistor),
        n(f.paThermistor),
        "S",
        n(f.rx[0]),
        n(f.rx[1]),
        n(f.rx[2]),
        n(f.rx[3]),
        n(f.rx[4]),
        n(f.rx[5]),
        "P",
        n(p[0]),
        n(p[1]),
        "X",
        n(p[2]),
        n(p[3]),
        "D",
        n(p[4]),
        n(p[5]),
        "C",
        n(p[6]),
        n(p[7]),
        "I",
        n(p[8]),
        n(p[9]),
        "J",
        n(p[10]),
        n(p[11]),
        "K",
        n(p[12]),
        n(p[13]),
        "M",
        n(p[14]),
        n(p[15]),
        "FW121",
    };
    // The trailing comma makes the padding a field of its own.
    QByteArray text = fields.join(',') + ',';
    // Room is what is left after the 16-byte header, the opening '>' and the text: 224 - 17 - text
    // length.
    const qsizetype room = BeaconFrameTarget - (BeaconHeaderBytes().size() + 1) - text.size();
    // At least one '0' is always added, so the last field is never empty. Text longer than the
    // target makes a frame over 224 bytes.
    text.append(QByteArray(std::max<qsizetype>(room, 1), '0'));
    return text;
}

QByteArray BeaconFrameOfText(QByteArrayView text)
{
    QByteArray frame = BeaconHeaderBytes();
    frame.append(BeaconInfoOpening).append(text);
    return frame;
}

QByteArray BeaconFrame(const BeaconFields& fields)
{
    return BeaconFrameOfText(BeaconText(fields));
}

QByteArray ObcFrame(const ObcPayload& payload)
{
    const QByteArray raw(reinterpret_cast<const char*>(payload.data()), payload.size());
    // 92 bytes round up to 31 three-byte groups, which gives 124 base64 characters including
    // padding.
    return ObcHeaderBytes() + raw.toBase64() + ObcInfoClosing;
}

void PutUInt8(ObcPayload& payload, int position, std::uint8_t value)
{
    PutLittleEndian(payload, position, value, 1);
}

void PutInt16(ObcPayload& payload, int position, std::int16_t value)
{
    // The cast keeps the two's-complement bits, so -1 is written as 0xFF 0xFF.
    PutLittleEndian(payload, position, static_cast<std::uint16_t>(value), 2);
}

void PutUInt16(ObcPayload& payload, int position, std::uint16_t value)
{
    PutLittleEndian(payload, position, value, 2);
}

void PutUInt32(ObcPayload& payload, int position, std::uint32_t value)
{
    PutLittleEndian(payload, position, value, 4);
}

void PutFloat32(ObcPayload& payload, int position, float value)
{
    // bit_cast keeps the float's bits, so the four bytes written are its encoding, low byte first.
    PutLittleEndian(payload, position, std::bit_cast<std::uint32_t>(value), 4);
}

}  // namespace skarvel::capturegen
