#include "core/frame_buffer.h"
#include "core/hex_text.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"

#include <algorithm>

namespace skarvel::fuzz {

namespace {

// An OBC telemetry frame is the 16-byte header and a 125-byte information field.
constexpr qsizetype InformationFieldSize = 125;

// The frame as the TCP and SatNOGS readers load it: the frame, then one NUL.
void Load(FrameBuffer& frame, const QByteArray& ax25)
{
    frame.FrameText = ax25 + '\0';
    std::copy_n(frame.FrameText.constData(), frame.FrameText.size(),
                reinterpret_cast<char*>(frame.FrameBytes.data()) + 1);
    frame.FrameHex.clear();
    for (const char byte : frame.FrameText)
        AppendHexByteText(frame.FrameHex, static_cast<std::uint8_t>(byte));
    frame.FrameTimestamp = QStringLiteral("2022-08-30 12:00:00.500");
}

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

    ProgramState state;
    TelemetrySink sink;
    Load(state.frame, HeaderBytes(ObcHeader) + field);
    Require(IsObcFrame(state.frame), "a header and a full information field make an OBC frame");
    DecodeObcFrame(state.frame, state.tables, sink);
    Require(state.tables.ObcCount == 1, "the frame gives one record");
    if (encoded) {
        const QByteArrayView decoded(state.frame.FrameBytes.data() + 1, ObcPayloadSize);
        Require(decoded == QByteArrayView(payload), "the payload stands in the frame buffer after decoding");
    }
}

}  // namespace skarvel::fuzz
