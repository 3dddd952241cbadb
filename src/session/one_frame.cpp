#include "session/one_frame.h"

#include "core/frame.h"
#include "core/frame_decode.h"
#include "core/hex_signature.h"
#include "core/hex_text.h"
#include "core/obc_decoder.h"
#include "session/single_string.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <string_view>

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
QString NoTelemetryMessage(QByteArrayView ax25)
{
    const qsizetype length = ax25.size();
    const auto holds = [&](std::string_view header) {
        return BytesHexHolds(reinterpret_cast<const std::uint8_t*>(ax25.data()), length, header);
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
    const SingleStringFrame frame = SingleStringFrameOf(text);
    if (!frame.message.isEmpty())
        return Refused(frame.message);
    return {TableKind::Obc, {}, frame.record.values};
}

// The frame of the hex, as the SatNOGS reader reads a line's. offset is where the text stands in
// the one given, for a message that names a character.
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
    const QByteArray ax25 = QByteArray::fromHex(digits);
    const Frame frame{ax25, UnknownTime, {}, {}, std::nullopt};

    const std::optional<TableKind> table = TelemetryTable(frame);
    if (!table)
        return Refused(NoTelemetryMessage(ax25));
    // The payload's own text, so a broken one is refused as the single-string window refuses it.
    if (*table == TableKind::Obc)
        return DecodeBase64Record(QString::fromLatin1(ObcBase64Text(ax25)));
    return {TableKind::Beacon, {}, DecodeFrame(frame).values};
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
