#include "session/single_string.h"

#include "core/base64.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "export/record_texts.h"

#include <algorithm>

namespace skarvel {

SingleStringResult DecodeSingleString(QStringView text, ProgramState& state, const ReplaceQuestion& mayReplace)
{
    const Base64Result decoded = Base64Decode(TextToBytes(text));
    // The empty text has no message of its own: it is the shortest text of all.
    if (!decoded.Ok() && !decoded.Message().isEmpty())
        return {false, decoded.Message()};
    if (decoded.bytes.size() < ObcPayloadSize)
        return {false, QStringLiteral("The text does not hold a 92-byte record.")};
    if (state.tables.ObcCount > 0 && mayReplace && !mayReplace(state.tables.ObcCount))
        return {false, {}};

    std::copy_n(decoded.bytes.cbegin(), ObcPayloadSize, state.frame.FrameBytes.begin() + 1);
    state.tables.SetCount(TableKind::Obc, 0);
    FillObcChannels(state.frame, state.tables.AppendRecord(TableKind::Obc, {}, UnknownTime)->Values);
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
