#include "core/obc_decoder.h"

#include "core/base64.h"
#include "core/field_readers.h"
#include "core/frame.h"

#include <algorithm>
#include <array>

namespace skarvel {

namespace {

enum class FieldType { U8, S16, U16, U32, F32 };

enum class Conversion {
    AsRead,
    DividedBy,           // value / a
    Times,               // value * a
    TimesThenDividedBy,  // value * a / b
    DividedByThenMinus,  // value / a - b
    Calibrated,          // row `axis` of the magnetometer's calibration
};

// value = M (raw + offset) + c, M lower triangular; raw readings are s16 at first, first+2, first+4.
struct Magnetometer {
    int firstPosition;
    std::array<double, 3> offset;
    std::array<std::array<double, 3>, 3> matrix;
    std::array<double, 3> constant;
};

constexpr Magnetometer Mmc{
    17,
    {6472.773375, 2434.6136875, -5158.8579375},
    {{{23.13299, 0, 0}, {2.61065, 25.62187, 0}, {4.00019, 1.108632, 26.13766}}},
    {37.41698, 54.9447, -230.6397},
};

constexpr Magnetometer Mpu{
    23,
    {106.8505625, 568.23925, -503.3325},
    {{{180.2154, 0, 0}, {-13.40065, 265.8656, 0}, {16.978081, 21.64514, 232.1223}}},
    {159.7656, 123.4923, -180.7294},
};

struct ObcField {
    int position;  // 1-based payload byte
    FieldType type;
    int channel;
    Conversion conversion;
    double a = 0;
    double b = 0;
    const Magnetometer* magnetometer = nullptr;
    int axis = 0;
};

using enum FieldType;
using enum Conversion;

constexpr std::array<ObcField, 39> ObcFields{{
    {1, U32, 29, AsRead},
    {5, S16, 30, DividedBy, 100},
    {7, S16, 31, Times, 0.0625},
    {9, S16, 32, Times, 0.0625},
    {11, S16, 33, Times, 0.0625},
    {13, S16, 34, Times, 0.0625},
    {15, S16, 35, Times, 0.0625},
    {17, S16, 36, Calibrated, 0, 0, &Mmc, 0},
    {19, S16, 37, Calibrated, 0, 0, &Mmc, 1},
    {21, S16, 38, Calibrated, 0, 0, &Mmc, 2},
    {23, S16, 39, Calibrated, 0, 0, &Mpu, 0},
    {25, S16, 40, Calibrated, 0, 0, &Mpu, 1},
    {27, S16, 41, Calibrated, 0, 0, &Mpu, 2},
    {29, F32, 42, AsRead},
    {33, S16, 43, DividedBy, 131},
    {35, S16, 44, DividedBy, 131},
    {37, S16, 45, DividedBy, 131},
    {39, S16, 46, TimesThenDividedBy, 9.8066, 16384},
    {41, S16, 47, TimesThenDividedBy, 9.8066, 16384},
    {43, S16, 48, TimesThenDividedBy, 9.8066, 16384},
    {45, U32, 49, AsRead},
    {49, U32, 50, AsRead},
    {53, U32, 51, AsRead},
    {57, U32, 52, AsRead},
    {61, U16, 53, DividedByThenMinus, 10, 237.1},
    {63, U16, 54, DividedByThenMinus, 10, 237.1},
    {65, U16, 55, DividedByThenMinus, 10, 237.1},
    {67, U16, 56, DividedByThenMinus, 10, 237.1},
    {69, U16, 57, DividedByThenMinus, 10, 237.1},
    {71, U16, 58, AsRead},
    {73, U16, 59, AsRead},
    {75, U16, 60, AsRead},
    {77, U16, 61, AsRead},
    {79, U16, 62, AsRead},
    {81, U32, 63, AsRead},
    {85, U8, 64, AsRead},
    {86, U8, 65, AsRead},
    {87, S16, 66, DividedBy, 100},
    {89, U16, 67, DividedBy, 2},
}};

double ReadField(ObcPayload payload, FieldType type, int position)
{
    switch (type) {
    case U8:
        return ReadByte(payload, position);
    case S16:
        return ReadInt16(payload, position);
    case U16:
        return ReadUInt16(payload, position);
    case U32:
        return ReadUInt32(payload, position);
    case F32:
        return ReadFloat32(payload, position);
    }
    return 0;
}

// The diagonal term plus the constant first, then the lower terms from the nearest axis down,
// the order in which the calibration was fitted; floating-point sums depend on it.
double CalibratedValue(ObcPayload payload, const Magnetometer& m, int axis)
{
    std::array<double, 3> v{};
    for (int j = 0; j <= axis; ++j)
        v[j] = ReadInt16(payload, m.firstPosition + 2 * j) + m.offset[j];
    double value = m.matrix[axis][axis] * v[axis] + m.constant[axis];
    for (int j = axis - 1; j >= 0; --j)
        value += m.matrix[axis][j] * v[j];
    return value;
}

double ConvertedValue(ObcPayload payload, const ObcField& field)
{
    if (field.conversion == Calibrated)
        return CalibratedValue(payload, *field.magnetometer, field.axis);
    const double raw = ReadField(payload, field.type, field.position);
    switch (field.conversion) {
    case AsRead:
        return raw;
    case DividedBy:
        return raw / field.a;
    case Times:
        return raw * field.a;
    case TimesThenDividedBy:
        return raw * field.a / field.b;
    case DividedByThenMinus:
        return raw / field.a - field.b;
    case Calibrated:
        break;
    }
    return raw;
}

// The information field holds 124 base64 characters and one more byte that is not part of them.
constexpr qsizetype Base64First = 16;
constexpr char InformationClosing = '\n';

}  // namespace

QByteArrayView ObcBase64Text(QByteArrayView ax25)
{
    return ax25.sliced(std::min(ax25.size(), Base64First)).chopped(ax25.size() > Base64First ? 1 : 0);
}

void FillObcPayloadChannels(ObcPayload payload, ChannelValues& values)
{
    // Unrolled, every field's type and conversion are constants and the switches fold away.
#pragma GCC unroll 64
    for (const ObcField& field : ObcFields)
        values[static_cast<size_t>(field.channel)] = ConvertedValue(payload, field);
}

int FillObcChannels(QByteArrayView ax25, ChannelValues& values)
{
    // Room for the decoded text of any frame the decoder is given: an OBC frame's is 93 bytes.
    std::array<std::uint8_t, 192> decoded;
    qsizetype size = 0;
    const QByteArrayView text = ObcBase64Text(ax25);
    if (text.size() / 4 * 3 > static_cast<qsizetype>(decoded.size())
        || Base64DecodeInto(text, decoded, size) != Base64Failure::None || size < ObcPayloadSize)
        return 0;
    FillObcPayloadChannels(ObcPayload(decoded.data(), ObcPayloadSize), values);
    return static_cast<int>(ObcFields.size());
}

QByteArray ObcFrameOfPayload(ObcPayload payload)
{
    const QByteArray bytes(reinterpret_cast<const char*>(payload.data()), ObcPayloadSize);
    return QByteArray::fromHex(QByteArray(ObcHeader.data(), static_cast<qsizetype>(ObcHeader.size())))
        + bytes.toBase64() + InformationClosing;
}

}  // namespace skarvel
