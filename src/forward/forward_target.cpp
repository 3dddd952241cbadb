/*
 * Checks the forwarding settings as written and turns them into a ForwardTarget, or into the
 * message for the first unusable one. The checks run in the order URL, NORAD ID, callsign,
 * latitude, longitude, and each returns at once, so only one problem is named at a time.
 */
#include "forward/forward_target.h"

#include <algorithm>
#include <cmath>

namespace skarvel {

namespace {

// Parsed in the C locale, so "52,5" fails; "inf" and "nan" fail the finiteness test, and the limit
// is inclusive: 90 passes, 90.5 does not.
std::optional<double> DegreesFrom(const QString& text, double limit)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

bool UsableCallsign(const QString& text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() && !c.isSpace(); });
}

}  // namespace

ForwardTargetResult ForwardTargetFrom(const ForwardRequest& request)
{
    // Strict parsing makes stray characters invalidate the URL; the scheme is lowered first, so
    // "HTTPS" is accepted.
    const QUrl url(request.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {std::nullopt, QStringLiteral("the forwarding URL must be an http or https URL with a host")};

    bool ok = false;
    const int norad = request.noradId.toInt(&ok);
    if (!ok || norad < 1)
        return {std::nullopt, QStringLiteral("the NORAD ID must be a whole number from 1")};
    if (!UsableCallsign(request.callsign))
        return {std::nullopt, QStringLiteral("the callsign must be given, without spaces or control characters")};
    const std::optional<double> latitude = DegreesFrom(request.latitude, 90);
    if (!latitude)
        return {std::nullopt, QStringLiteral("the latitude must be degrees from -90 to 90 (north positive)")};
    const std::optional<double> longitude = DegreesFrom(request.longitude, 180);
    if (!longitude)
        return {std::nullopt, QStringLiteral("the longitude must be degrees from -180 to 180 (east positive)")};
    return {ForwardTarget{url, SidsStation{norad, request.callsign, *latitude, *longitude}}, {}};
}

QString ShownUrl(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

}  // namespace skarvel
