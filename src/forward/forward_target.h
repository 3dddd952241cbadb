#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace skarvel {

// The receiving station, as a SiDS server files each frame under it.
struct SidsStation {
    int noradId = 0;
    QString callsign;
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

// Where live frames go, and from whom.
struct ForwardTarget {
    QUrl url;
    SidsStation station;
};

// The forwarding settings as written in conf.ini or on the command line; an empty url means
// no forwarding.
struct ForwardRequest {
    QString url;
    QString noradId;
    QString callsign;
    QString latitude;
    QString longitude;
};

struct ForwardTargetResult {
    std::optional<ForwardTarget> target;
    QString problem;  // which setting is unusable, and why; empty with a target
};

// The target the texts describe: an http or https URL with a host, a NORAD catalogue number
// from 1, a callsign of visible characters, a latitude within ±90 and a longitude within
// ±180 degrees (decimal point).
ForwardTargetResult ForwardTargetFrom(const ForwardRequest& request);

// The URL as the log names it: a user name or password in it stays out of every log.
QString ShownUrl(const QUrl& url);

}  // namespace skarvel
