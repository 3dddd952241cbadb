#include "test_frames.h"

#include "core/beacon_decoder.h"
#include "core/obc_decoder.h"
#include "core/telemetry_sink.h"

#include "pass_model.h"

#include <algorithm>

namespace skarvel::test {

namespace {

constexpr int BeaconMinimumBytes = 200;
constexpr std::uint32_t PassStartUnixSeconds = 1661860800;  // 2022-08-30 12:00 UTC

}  // namespace

FrameBuffer LoadedFrame(const QByteArray& frame, const QString& timestamp)
{
    FrameBuffer buffer;
    buffer.FrameText = QByteArray(1, '\0') + frame;
    const auto stored = std::min<qsizetype>(frame.size(), 255);
    std::copy_n(frame.constData(), stored, reinterpret_cast<char*>(buffer.FrameBytes.data()) + 1);
    buffer.FrameHex = frame.toHex().toUpper();
    buffer.FrameTimestamp = timestamp;
    return buffer;
}

QByteArray BeaconFrame(const QByteArrayList& fields)
{
    QByteArray frame = capturegen::BeaconFrameOfText(fields.join(','));
    if (frame.size() < BeaconMinimumBytes)
        frame.append(BeaconMinimumBytes - frame.size(), ' ');
    return frame;
}

QByteArrayList NumberedFields(int count)
{
    QByteArrayList fields;
    for (int i = 0; i < count; ++i)
        fields << QByteArray::number(1000 + i);
    return fields;
}

capturegen::ObcPayload ObcPayloadWith(int position, const QByteArray& bytes)
{
    capturegen::ObcPayload payload{};
    std::copy(bytes.begin(), bytes.end(), payload.begin() + (position - 1));
    return payload;
}

QByteArray PayloadBytes(const capturegen::ObcPayload& payload)
{
    return QByteArray(reinterpret_cast<const char*>(payload.data()), capturegen::ObcPayloadBytes);
}

std::array<double, ChannelCount> DecodedValues(const QByteArray& frame)
{
    FrameBuffer buffer = LoadedFrame(frame);
    RecordTables tables;
    TelemetrySink quiet;
    if (IsObcFrame(buffer)) {
        DecodeObcFrame(buffer, tables, quiet);
        return tables.Record(TableKind::Obc, 1).Values.All();
    }
    DecodeBeaconFrame(buffer, tables, quiet);
    return tables.Record(TableKind::Beacon, 1).Values.All();
}

QByteArray PassBeaconFrame(int index)
{
    return capturegen::BeaconFrame(capturegen::BeaconFieldsAt(10.0 * index, index));
}

QByteArray PassObcFrame(int index)
{
    return capturegen::ObcFrame(capturegen::ObcPayloadAt(10.0 * index, PassStartUnixSeconds + 10 * index, index));
}

QByteArray EscapedObcFrame(int index, char closing)
{
    QByteArray frame = PassObcFrame(index);
    frame.back() = closing;
    return frame;
}

}  // namespace skarvel::test
