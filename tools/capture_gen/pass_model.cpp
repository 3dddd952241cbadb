/*
 * Produces telemetry without any randomness. Sines of the seconds into a pass drive the beacon
 * fields and the 92-byte OBC payload, so every value is a smooth function of time and of the
 * frame's index. SimulatePass lays both frame kinds out at a fixed interval with a sub-second
 * jitter, and KissCapture and SatnogsExport turn the frames into the two file formats.
 * Magnetometer readings come from inverting each calibration, so a decoder that applies the
 * calibration recovers FieldAt's field.
 */
#include "pass_model.h"

#include "capture_encoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace skarvel::capturegen {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// One turn of a slow tumble.
constexpr double TumbleSeconds = 240;

double Wave(double seconds, double period, double phase = 0)
{
    // Swings between -1 and 1 once per period; for example, a quarter period in with no phase
    // gives 1.
    return std::sin(TwoPi * seconds / period + phase);
}

template <typename Int>
Int Clamped(double value)
{
    // Rounds, then saturates at Int's range before the cast, so 40000 converted to int16 becomes
    // 32767 instead of an out-of-range conversion.
    const double bounded = std::clamp(std::round(value), static_cast<double>(std::numeric_limits<Int>::min()),
                                      static_cast<double>(std::numeric_limits<Int>::max()));
    return static_cast<Int>(bounded);
}

struct Vector3 {
    double x, y, z;
};

// The Earth's field as the tumbling satellite sees it, in nT.
Vector3 FieldAt(double seconds)
{
    const double turn = TwoPi * seconds / TumbleSeconds;
    // x and y make one full turn per tumble, while z runs at 0.3 of that rate.
    return {32000 * std::cos(turn), 28000 * std::sin(turn), 21000 * std::cos(0.3 * turn + 0.4)};
}

// Raw readings that the decoder's calibration (M times (raw + offset) plus c, M lower
// triangular) turns back into the given field.
struct Calibration {
    double m[3][3];
    double offset[3];
    double c[3];
};

constexpr Calibration Mmc = {
    {{23.13299, 0, 0}, {2.61065, 25.62187, 0}, {4.00019, 1.108632, 26.13766}},
    {6472.773375, 2434.6136875, -5158.8579375},
    {37.41698, 54.9447, -230.6397},
};
constexpr Calibration Mpu = {
    {{180.2154, 0, 0}, {-13.40065, 265.8656, 0}, {16.978081, 21.64514, 232.1223}},
    {106.8505625, 568.23925, -503.3325},
    {159.7656, 123.4923, -180.7294},
};

std::array<std::int16_t, 3> RawReadings(const Calibration& cal, Vector3 field)
{
    // This is forward substitution. Because M is lower triangular, x needs only field.x, y needs
    // x, and z needs both. The offset the decoder adds is then taken off.
    const double x = (field.x - cal.c[0]) / cal.m[0][0];
    const double y = (field.y - cal.c[1] - cal.m[1][0] * x) / cal.m[1][1];
    const double z = (field.z - cal.c[2] - cal.m[2][0] * x - cal.m[2][1] * y) / cal.m[2][2];
    return {Clamped<std::int16_t>(x - cal.offset[0]), Clamped<std::int16_t>(y - cal.offset[1]),
            Clamped<std::int16_t>(z - cal.offset[2])};
}

// Received signal over the pass: weak at the horizons, strongest overhead.
int SignalAt(double seconds, int offset)
{
    // fromMiddle is 0 at 360 s and ±2 at 0 s and 720 s. That puts the base at -84 overhead and
    // -117 at the horizons, and offset shifts it per channel.
    const double fromMiddle = (seconds - PassSeconds / 2) / (PassSeconds / 4);
    return static_cast<int>(std::lround(-118 + 34 * std::exp(-fromMiddle * fromMiddle))) + offset;
}

}  // namespace

BeaconFields BeaconFieldsAt(double seconds, int index, std::uint32_t upBefore)
{
    BeaconFields f;
    // Fractions of a second are dropped, so the uptimes step once a second.
    const auto elapsed = upBefore + static_cast<std::uint32_t>(seconds);
    f.uptimeTotal = 8'412'950 + elapsed;
    f.uptimeSinceReset = 352'180 + elapsed;
    f.resetCounter = 23;
    f.mcuCentivolts = static_cast<int>(std::lround(330 + 2 * Wave(seconds, 300)));
    f.auxMillivolts = static_cast<int>(std::lround(7420 + 160 * Wave(seconds, 1800, 1.0)));
    // Higher readings are colder: about 20 to 30 C on the CPU, warmer on the amplifier.
    f.cpuThermistor = static_cast<int>(std::lround(2000 - 260 * Wave(seconds, 900)));
    f.paThermistor = static_cast<int>(std::lround(1650 - 300 * Wave(seconds, 900, 0.5)));
    f.rx = {SignalAt(seconds, 0),  SignalAt(seconds, -2),  SignalAt(seconds, 4),
            SignalAt(seconds, -9), SignalAt(seconds, -11), SignalAt(seconds, -5)};
    const auto count = static_cast<std::uint32_t>(index);
    // Counters grow by a third, one or four per frame of this kind, so later frames never show
    // smaller counts.
    f.packets = {1200 + count / 3, 5400 + count,      1180 + count / 3,  5390 + count, 41,           39, 880 + count,
                 875 + count,      12040 + 4 * count, 12040 + 4 * count, 3300 + count, 3300 + count, 0,  0,
                 640 + count,      652 + count};
    return f;
}

ObcPayload ObcPayloadAt(double seconds, std::uint32_t unixSeconds, int index, std::uint32_t upBefore)
{
    // The payload is value-initialized, so any byte no Put call writes stays zero.
    ObcPayload p{};
    const auto count = static_cast<std::uint32_t>(index);
    PutUInt32(p, 1, unixSeconds);
    PutInt16(p, 5, Clamped<std::int16_t>((14.5 + 4 * Wave(seconds, 900)) * 100));
    // Solar panels warm and cool as each face turns to the sun.
    for (int face = 0; face < 5; ++face)
        PutInt16(p, 7 + 2 * face, Clamped<std::int16_t>((8 + 28 * Wave(seconds, TumbleSeconds, face * 1.3)) / 0.0625));

    const Vector3 field = FieldAt(seconds);
    const auto mmc = RawReadings(Mmc, field);
    const auto mpu = RawReadings(Mpu, {field.x + 300, field.y - 200, field.z + 150});
    for (int axis = 0; axis < 3; ++axis) {
        PutInt16(p, 17 + 2 * axis, mmc[static_cast<size_t>(axis)]);
        PutInt16(p, 23 + 2 * axis, mpu[static_cast<size_t>(axis)]);
    }
    PutFloat32(p, 29, static_cast<float>(21.5 + 2.5 * Wave(seconds, 900, 0.3)));

    // This is degrees a second for one turn per tumble, 1.5, so the x rate is round(0.3 × 1.5 ×
    // 131) = 59.
    const double spin = 360.0 / TumbleSeconds;
    PutInt16(p, 33, Clamped<std::int16_t>(0.3 * spin * 131));
    PutInt16(p, 35, Clamped<std::int16_t>(-0.2 * spin * 131));
    PutInt16(p, 37, Clamped<std::int16_t>((spin + 0.05 * Wave(seconds, 60)) * 131));
    for (int axis = 0; axis < 3; ++axis)
        PutInt16(p, 39 + 2 * axis, Clamped<std::int16_t>(0.02 * Wave(seconds, 45, axis) * 16384 / 9.8066));

    const auto elapsed = upBefore + static_cast<std::uint32_t>(seconds);
    PutUInt32(p, 45, 352'170 + elapsed);
    PutUInt32(p, 49, 8'412'940 + elapsed);
    PutUInt32(p, 53, 17);
    PutUInt32(p, 57, 20'315 + count);
    for (int face = 0; face < 5; ++face) {
        const double exposure = std::max(0.0, Wave(seconds, TumbleSeconds, face * 1.3));
        PutUInt16(p, 61 + 2 * face, Clamped<std::uint16_t>((12 + 20 * exposure + 237.1) * 10));
        PutUInt16(p, 71 + 2 * face, Clamped<std::uint16_t>(980 * exposure));
    }
    PutUInt32(p, 81, 2);
    PutUInt8(p, 85, seconds < 60 ? 0 : 1);
    // Both bytes are 0 and 3 in the first minute; after that the first is 1 and the second cycles
    // through 7, 8 and 9 by index.
    PutUInt8(p, 86, static_cast<std::uint8_t>(seconds < 60 ? 3 : 7 + index % 3));
    PutInt16(p, 87, Clamped<std::int16_t>((18 + 3 * Wave(seconds, 900, 0.8)) * 100));
    // This equals 29640 minus count, so it drops by one per frame, and Clamped holds it at 0 once
    // count passes 29640.
    PutUInt16(p, 89, Clamped<std::uint16_t>(2 * (14'820 - 0.5 * count)));
    return p;
}

std::vector<PassFrame> SimulatePass(const PassSettings& settings)
{
    std::vector<PassFrame> frames;
    frames.reserve(static_cast<size_t>(settings.beacons + settings.obcFrames));
    int beacons = 0;
    int obcFrames = 0;
    // The loop runs until both counts are met, and slot numbers both kinds together.
    for (int slot = 0; beacons < settings.beacons || obcFrames < settings.obcFrames; ++slot) {
        // Receptions do not fall on whole seconds.
        const qint64 offset = static_cast<qint64>(slot) * settings.intervalMilliseconds + (slot * 137) % 1000;
        const QDateTime utc = settings.start.addMSecs(offset);
        const double seconds = static_cast<double>(offset) / 1000.0;
        // Beacons take even slots and OBC frames odd ones until one kind runs out, after which the
        // other takes every slot. For example, 2 beacons and 4 OBC frames give B, O, B, O, O, O.
        const bool beaconTurn = obcFrames >= settings.obcFrames || (beacons < settings.beacons && slot % 2 == 0);
        if (beaconTurn)
            frames.push_back({utc, BeaconFrame(BeaconFieldsAt(seconds, beacons++))});
        else
            frames.push_back(
                {utc,
                 ObcFrame(ObcPayloadAt(seconds, static_cast<std::uint32_t>(utc.toSecsSinceEpoch()), obcFrames++))});
    }
    return frames;
}

QByteArray KissCapture(const std::vector<PassFrame>& frames, StampKinds stamps)
{
    QByteArray capture;
    for (size_t i = 0; i < frames.size(); ++i) {
        const PassFrame& f = frames[i];
        // Mixed stamps alternate per pair of frames, so both frame kinds carry both.
        const bool textStamp = stamps == StampKinds::TextOnly || (i / 2) % 2 == 0;
        capture += textStamp ? KissTextStampFrame(f.utc)
                             : KissBinaryStampFrame(static_cast<std::uint64_t>(f.utc.toMSecsSinceEpoch()));
        capture += KissDataFrame(f.frame);
    }
    return capture;
}

QByteArray SatnogsExport(const std::vector<PassFrame>& frames)
{
    QByteArray text;
    // Walking from the back lists the newest frame first.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        text += SatnogsLine(it->utc, it->frame);
    return text;
}

}  // namespace skarvel::capturegen
