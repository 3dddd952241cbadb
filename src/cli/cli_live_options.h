#pragma once

#include "session/config.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class QCommandLineParser;

namespace skarvel {

// What a live run (--kiss-tcp) asks for besides --json.
struct LiveCliOptions {
    QString host;
    int port = 0;
    QString captureDir;  // empty: no capture
    bool reconnect = false;
    ForwardRequest forward;  // empty url: no forwarding
    QString station;         // the callsign the archive keeps live frames under; empty: none given
};

// The variable of the environment that sets the wait between tries of --reconnect, in
// milliseconds: tests take a short one rather than the live link's default.
inline constexpr char RetryIntervalVariable[] = "SKARVEL_RETRY_INTERVAL_MS";

// The wait between tries: the live link's default, unless the environment sets another.
std::chrono::milliseconds RetryInterval();

// A wait in seconds as the log and the help give it: "5 s", "0.2 s".
QString SecondsText(std::chrono::milliseconds wait);

// "HOST:PORT", "[IPv6]:PORT": the host and a port from 1 to 65535; nullopt for anything else.
std::optional<std::pair<QString, int>> HostAndPort(const QString& text);

// The options of a live run, for the command line's parser.
class LiveCliOptionSet {
public:
    LiveCliOptionSet();
    QList<QCommandLineOption> Options() const;
    // The live run the parsed command line asks for; nullopt without --kiss-tcp. A live option
    // without --kiss-tcp, or a value that cannot be used, sets problem (a usage error). With
    // archiving, --callsign may stand alone: it names the station in the archive.
    std::optional<LiveCliOptions> Read(const QCommandLineParser& parser, bool archiving, QString& problem) const;

private:
    QCommandLineOption kissTcp_;
    QCommandLineOption captureDir_;
    QCommandLineOption reconnect_;
    QCommandLineOption forward_;
    QCommandLineOption norad_;
    QCommandLineOption callsign_;
    QCommandLineOption latitude_;
    QCommandLineOption longitude_;
};

}  // namespace skarvel
