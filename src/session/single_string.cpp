#include "session/single_string.h"

#include "core/base64.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "export/record_texts.h"

#include <cstdint>

namespace skarvel {

SingleStringFrame SingleStringFrameOf(QStringView text)
{
    const Base64Result decoded = Base64Decode(TextToBytes(text));
    // The empty text has no message of its own: it is the shortest text of all.
    if (!decoded.Ok() && !decoded.Message().isEmpty())
        return {{}, {}, decoded.Message()};
    if (decoded.bytes.size() < ObcPayloadSize)
        return {{}, {}, QStringLiteral("The text does not hold a 92-byte record.")};
    SingleStringFrame frame;
    frame.ax25 =
        ObcFrameOfPayload(ObcPayload(reinterpret_cast<const std::uint8_t*>(decoded.bytes.data()), ObcPayloadSize));
    frame.record = DecodeFrame({frame.ax25, UnknownTime, {}, {}, std::nullopt});
    return frame;
}

SingleStringResult DecodeSingleString(QStringView text, ProgramState& state, const ReplaceQuestion& mayReplace)
{
    const SingleStringFrame frame = SingleStringFrameOf(text);
    if (!frame.message.isEmpty())
        return {false, frame.message};
    if (state.tables.ObcCount > 0 && mayReplace && !mayReplace(state.tables.ObcCount))
        return {false, {}};

    state.tables.SetCount(TableKind::Obc, 0);
    // Never received: no time stamp, no address line to show, and nothing for the streams' subscribers,
    // which hear of frames of inputs only.
    const RecordStreams quiet;
    StoreRecord(state.tables, {frame.ax25, UnknownTime, {}, {}, std::nullopt}, frame.record, quiet);
    return {true, {}};
}

QStringList SingleStringLogLines(const QString& text, const TlmReportTexts& shown, const QLocale& locale)
{
    QStringList lines{QStringLiteral("Orig: ") + text, OnboardTimeLine(shown.Values[OnboardTimeChannel], locale)};
    for (int k = OnboardTimeChannel + 1; k < ChannelCount; ++k) {
        const auto i = static_cast<size_t>(k);
        lines.append(shown.Captions[i] + QStringLiteral(": ") + shown.Values[i] + u' ' + shown.Units[i]);
    }
    return lines;
}

}  // namespace skarvel
