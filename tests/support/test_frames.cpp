/*
 * Builds AX.25 frames and payloads for tests from the capturegen pass model and decodes them as
 * the program does. Pass frames of index i carry onboard times 10 s apart from the pass start, so
 * a run of indices forms one pass.
 */
#include "test_frames.h"

#include "core/frame_decode.h"

#include "pass_model.h"
#include "recording_sink.h"

namespace skarvel::test {

namespace {

constexpr int BeaconMinimumBytes = 200;
constexpr std::uint32_t PassStartUnixSeconds = 1661860800;  // 2022-08-30 12:00 UTC

}  // namespace

// Frames made here have no reception time, only the given time stamp text.
Frame CaptureFrame(QByteArrayView ax25, const QString& timestamp)
{
    return {ax25, UnknownTime, timestamp, {}, std::nullopt};
}

// Fresh streams for each call: only the sink hears this store, and no frame filter is set.
StoreOutcome DecodeAndStore(QByteArrayView ax25, RecordTables& tables, RecordingSink& sink, const QString& timestamp)
{
    const Frame frame = CaptureFrame(ax25, timestamp);
    RecordStreams streams;
    streams.Subscribe(static_cast<FrameSubscriber&>(sink));
    streams.Subscribe(static_cast<TableSubscriber&>(sink));
    return StoreRecord(tables, frame, DecodeFrame(frame), streams);
}

QByteArray BeaconFrame(const QByteArrayList& fields)
{
    QByteArray frame = capturegen::BeaconFrameOfText(fields.join(','));
    // Short beacons are padded with spaces to 200 bytes; a 150-byte frame gets 50 spaces.
    if (frame.size() < BeaconMinimumBytes)
        frame.append(BeaconMinimumBytes - frame.size(), ' ');
    return frame;
}

QByteArrayList NumberedFields(int count)
{
    QByteArrayList fields;
    // The fields are 1000, 1001 and so on, so a test can tell which field landed in which channel.
    for (int i = 0; i < count; ++i)
        fields << QByteArray::number(1000 + i);
    return fields;
}

capturegen::ObcPayload ObcPayloadWith(int position, const QByteArray& bytes)
{
    capturegen::ObcPayload payload{};
    // The position counts from 1, so position 1 writes at byte 0; every other byte stays zero.
    std::copy(bytes.begin(), bytes.end(), payload.begin() + (position - 1));
    return payload;
}

QByteArray PayloadBytes(const capturegen::ObcPayload& payload)
{
    return QByteArray(reinterpret_cast<const char*>(payload.data()), capturegen::ObcPayloadBytes);
}

std::array<double, ChannelCount> DecodedValues(const QByteArray& frame)
{
    return DecodeFrame(CaptureFrame(frame)).values;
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
    // Only the last byte is overwritten with closing, so a test chooses the byte the frame ends
    // in.
    QByteArray frame = PassObcFrame(index);
    frame.back() = closing;
    return frame;
}

}  // namespace skarvel::test
