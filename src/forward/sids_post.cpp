#include "forward/sids_post.h"

#include "core/hex_text.h"
#include "forward/forward_target.h"

#include <QUrl>

#include <cmath>
#include <cstdint>
#include <utility>

namespace skarvel {

namespace {

// "QX7KVN" as AX.25 writes an address: each character shifted left by one bit.
constexpr QByteArrayView SatelliteSource = "\xA2\xB0\x6E\x96\xAC\x9C";
// The source address follows the 7-byte destination address.
constexpr qsizetype SourceAt = 7;

QString DegreesText(double degrees, char positive, char negative)
{
    // Three decimals as the convention's examples; a value that rounds to zero is positive.
    const QString number = QString::number(std::abs(degrees), 'f', 3);
    const bool isNegative = degrees < 0 && number != u"0.000";
    return number + QLatin1Char(isNegative ? negative : positive);
}

}  // namespace

bool IsSatelliteFrame(QByteArrayView ax25)
{
    return ax25.size() >= SourceAt + SatelliteSource.size() + 1
        && ax25.sliced(SourceAt, SatelliteSource.size()) == SatelliteSource;
}

QString LatitudeText(double degrees)
{
    return DegreesText(degrees, 'N', 'S');
}

QString LongitudeText(double degrees)
{
    return DegreesText(degrees, 'E', 'W');
}

QByteArray SidsPostBody(const SidsStation& station, QByteArrayView ax25, UtcMilliseconds time)
{
    QByteArray hex;
    hex.reserve(ax25.size() * 2);
    for (const char c : ax25)
        AppendHexByteText(hex, static_cast<std::uint8_t>(c));

    const std::pair<QByteArrayView, QString> fields[] = {
        {"noradID", QString::number(station.noradId)},
        {"source", station.callsign},
        {"timestamp", IsoUtcText(time)},
        {"frame", QString::fromLatin1(hex)},
        {"locator", QStringLiteral("longLat")},
        {"longitude", LongitudeText(station.longitude)},
        {"latitude", LatitudeText(station.latitude)},
        {"version", QStringLiteral(PROJECT_VERSION)},
    };
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(name).append('=').append(QUrl::toPercentEncoding(value));
    }
    return body;
}

}  // namespace skarvel
