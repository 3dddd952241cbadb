#include "session/one_frame.h"

#include "core/beacon_decoder.h"
#include "core/hex_text.h"
#include "core/obc_decoder.h"
#include "core/program_state.h"
#include "core/telemetry_sink.h"
#include "session/single_string.h"

#include <QByteArray>

#include <algorithm>

namespace skarvel {

namespace {

OneFrame Refused(const QString& message)
{
    return {std::nullopt, message, {}};
}

bool IsHexDigit(QChar c)
{
    return c.unicode() < 256 && HexDigitValues[c.unicode()] >= 0;
}

bool IsNoHexDigit(QChar c)
{
    return !c.isSpace() && !IsHexDigit(c);
}

// Hex digits, blanks between them allowed, are a frame's hex. So is a text in which at most one
// character in ten is something else: a frame's hex with a wrong digit, since about a third
// of a base64 text's characters are hex digits.
bool LooksLikeHex(QStringView text)
{
    const qsizetype characters = std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
    return std::count_if(text.begin(), text.end(), IsNoHexDigit) * 10 <= characters;
}

// Which character of the text, as given, is the first that is no hex digit, and how many more.
QString NoHexDigitMessage(QStringView text, qsizetype offset)
{
    const qsizetype first = std::find_if(text.begin(), text.end(), IsNoHexDigit) - text.begin();
    const qsizetype more = std::count_if(text.begin() + first + 1, text.end(), IsNoHexDigit);
    QString message = QStringLiteral("\"%1\" at character %2 is no hex digit")
                          .arg(text.mid(first, 1).toString())
                          .arg(offset + first + 1);
    if (more > 0)
        message += QStringLiteral(", nor are %1 more characters").arg(more);
    return message + u'.';
}

// Why a frame passed neither frame test: its length when it holds a header, else the headers.
QString NoTelemetryMessage(const FrameBuffer& frame)
{
    const int length = frame.FrameLength();
    const auto holds = [&](std::string_view header) {
        return frame.FrameHex.contains(QByteArrayView(header.data(), static_cast<qsizetype>(header.size())));
    };
    if (holds(BeaconHeader))
        return QStringLiteral("A beacon frame has more than 199 bytes; this one has %1.").arg(length);
    if (holds(ObcHeader))
        return QStringLiteral("An OBC telemetry frame has 141 bytes; this one has %1.").arg(length);
    return QStringLiteral("Not a frame of the satellite: its %1 bytes hold neither the beacon's nor the OBC "
                          "telemetry's header.")
        .arg(length);
}

OneFrame DecodeBase64Record(QStringView text)
{
    ProgramState state;
    const SingleStringResult result = DecodeSingleString(text, state);
    if (!result.Ok)
        return Refused(result.Message);
    return {TableKind::Obc, {}, state.tables.Record(TableKind::Obc, 1).Values.All()};
}

// Loaded as the SatNOGS reader loads a line's frame: its bytes and a NUL behind them. offset is
// where the text stands in the one given, for a message that names a character.
OneFrame DecodeHexFrame(QStringView text, qsizetype offset)
{
    if (std::any_of(text.begin(), text.end(), IsNoHexDigit))
        return Refused(NoHexDigitMessage(text, offset));
    QByteArray digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            digits.append(c.toUpper().toLatin1());
    }
    if (digits.size() % 2 != 0)
        return Refused(QStringLiteral("An odd number of hex digits: %1.").arg(digits.size()));
    ProgramState state;
    FrameBuffer& frame = state.frame;
    frame.FrameHex = std::move(digits);
    frame.FrameText = QByteArray::fromHex(frame.FrameHex) + '\0';
    const auto stored =
        std::min<qsizetype>(frame.FrameText.size(), static_cast<qsizetype>(frame.FrameBytes.size()) - 1);
    std::copy_n(frame.FrameText.constData(), stored, reinterpret_cast<char*>(frame.FrameBytes.data()) + 1);

    const std::optional<TableKind> table = TelemetryTable(frame);
    if (!table)
        return Refused(NoTelemetryMessage(frame));
    // The payload's own text, so a broken one is refused as the single-string window refuses it.
    if (*table == TableKind::Obc)
        return DecodeBase64Record(QString::fromLatin1(ObcBase64Text(frame)));
    TelemetrySink quiet;
    DecodeBeaconFrame(frame, state.tables, quiet);
    return {TableKind::Beacon, {}, state.tables.Record(TableKind::Beacon, 1).Values.All()};
}

}  // namespace

OneFrame DecodeOneFrame(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Refused(QStringLiteral("The text is empty."));
    return LooksLikeHex(trimmed) ? DecodeHexFrame(trimmed, trimmed.data() - text.data()) : DecodeBase64Record(trimmed);
}

}  // namespace skarvel
