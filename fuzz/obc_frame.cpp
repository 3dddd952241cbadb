#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/obc_decoder.h"
#include "core/record_store.h"
#include "core/record_tables.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <algorithm>
#include <cstring>

namespace skarvel::fuzz {

namespace {

// An OBC telemetry frame is the 16-byte header and a 125-byte information field.
constexpr qsizetype InformationFieldSize = 125;

QByteArray Padded(QByteArrayView bytes, qsizetype size, char pad)
{
    QByteArray padded = bytes.first(std::min(bytes.size(), size)).toByteArray();
    padded.append(size - padded.size(), pad);
    return padded;
}

}  // namespace

// The first input byte chooses what the rest is: odd, a payload that is base64-encoded into
// the field, so the decoder reaches its field readers on every input; even, the field's
// bytes themselves, so the decoder also meets text that is no base64 at all.
void ObcFrameHarness(QByteArrayView input)
{
    if (input.isEmpty())
        return;
    const bool encoded = input[0] & 1;
    const QByteArrayView rest = input.sliced(1);
    const QByteArray payload = Padded(rest, ObcPayloadSize, '\0');
    const QByteArray field = encoded ? payload.toBase64() + '\r' : Padded(rest, InformationFieldSize, 'A');

    const QByteArray ax25 = HeaderBytes(ObcHeader) + field;
    const Frame frame{ax25, UnknownTime, u"2022-08-30 12:00:00.500", {}, std::nullopt};
    const DecodedRecord record = DecodeFrame(frame);
    Require(record.table == TableKind::Obc, "a header and a full information field make an OBC frame");
    Require(record.filled == 0 || record.filled == ChannelCount - FirstObcChannel, "all channels or none");
    RecordTables tables;
    const RecordStreams streams;
    StoreRecord(tables, frame, record, streams);
    Require(tables.ObcCount == 1, "the frame gives one record");
    if (encoded) {
        ChannelValues direct{};
        FillObcPayloadChannels(ObcPayload(reinterpret_cast<const std::uint8_t*>(payload.constData()), ObcPayloadSize),
                               direct);
        Require(record.filled > 0 && std::memcmp(direct.data(), record.values.data(), sizeof direct) == 0,
                "the frame's values are its payload's");
    }
}

}  // namespace skarvel::fuzz
