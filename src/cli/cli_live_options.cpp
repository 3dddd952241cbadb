/*
 * Defines the options of a live run and turns a parsed command line into LiveCliOptions.
 * LiveCliOptionSet builds the eight options once, and Options() hands them to the parser. After
 * parsing, Read checks them and stops at the first problem: a live option without --kiss-tcp, then
 * the address through HostAndPort, then an empty --capture-dir, then the station and forwarding
 * group, then the forward target. RetryInterval and SecondsText supply the wait between tries and
 * its text, which the run's log uses.
 */
#include "cli/cli_live_options.h"

#include "session/session.h"

#include <QCommandLineParser>

#include <algorithm>

namespace skarvel {

namespace {

QCommandLineOption ValueOption(const char* name, const char* description, const char* valueName)
{
    return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                              QString::fromLatin1(valueName));
}

}  // namespace

std::chrono::milliseconds RetryInterval()
{
    // qEnvironmentVariableIntValue gives 0 for a variable that is unset or not a number, so those
    // cases fall back to the default just as zero or a negative value does.
    const int milliseconds = qEnvironmentVariableIntValue(RetryIntervalVariable);
    return milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : LiveLinkSettings{}.retryInterval;
}

QString SecondsText(std::chrono::milliseconds wait)
{
    // Divides as a double so that a wait under a second keeps its fraction: 200 ms gives "0.2 s"
    // and 5000 ms gives "5 s", because QString::number drops trailing zeros.
    return QString::number(static_cast<double>(wait.count()) / 1000.0) + QStringLiteral(" s");
}

std::optional<std::pair<QString, int>> HostAndPort(const QString& text)
{
    // The last colon splits off the port, so "[::1]:7000" gives the host text "[::1]" and the port
    // text "7000". A text with no colon (-1) or with a colon first (0, an empty host) is refused.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    // The brackets are stripped only when both ends have them. For example, "::1:7000" splits into
    // host "::1" and port "7000", and that host is refused because it still holds a colon.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(u':'))
        return std::nullopt;  // an IPv6 address needs its brackets
    bool ok = false;
    // toInt fails on an empty or non-numeric port, so "host:" and "host:x" are refused.
    const int port = text.mid(colon + 1).toInt(&ok);
    // The host must still be non-empty once its brackets are gone ("[]:1" fails), and it may hold
    // no blank or control character.
    const bool usableHost = !host.isEmpty() && std::none_of(host.begin(), host.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control;
    });
    if (!ok || port < 1 || port > 65535 || !usableHost)
        return std::nullopt;
    return std::pair{host, port};
}

// --reconnect takes no value. Its help gives the live link's default wait, not a wait set in the
// environment.
LiveCliOptionSet::LiveCliOptionSet()
    : kissTcp_(ValueOption("kiss-tcp",
                           "Receive live from a KISS-over-TCP server (a software TNC, a modem) instead of reading "
                           "files, decoding every frame as it arrives, until SIGINT, SIGTERM or SIGHUP.",
                           "HOST:PORT")),
      captureDir_(ValueOption("capture-dir",
                              "With --kiss-tcp: append every frame to the day's capture file "
                              "YYYY-MM-DD_quorrel.kss (UTC date) in DIR, as the window does.",
                              "DIR")),
      reconnect_(QStringLiteral("reconnect"),
                 QStringLiteral("With --kiss-tcp: try again every %1 after a refused or dropped connection; "
                                "without it a drop ends the run (exit 1).")
                     .arg(SecondsText(LiveLinkSettings{}.retryInterval))),
      forward_(ValueOption("forward",
                           "With --kiss-tcp and --capture-dir: share every frame of the satellite received live "
                           "with a SiDS server such as SatNOGS DB (https://db.satnogs.org/api/telemetry/). "
                           "Frames wait in DIR/quorrel_forward.spool until sent. Needs --norad, --callsign, --lat "
                           "and --lon.",
                           "URL")),
      norad_(ValueOption("norad", "The satellite's NORAD catalogue number, for --forward.", "ID")),
      callsign_(ValueOption("callsign",
                            "Your callsign, for --forward, and the station the archive keeps live frames "
                            "under (alone with --archive).",
                            "CALL")),
      latitude_(ValueOption("lat", "Your station's latitude in degrees, north positive, for --forward.", "DEG")),
      longitude_(ValueOption("lon", "Your station's longitude in degrees, east positive, for --forward.", "DEG"))
{
}

QList<QCommandLineOption> LiveCliOptionSet::Options() const
{
    return {kissTcp_, captureDir_, reconnect_, forward_, norad_, callsign_, latitude_, longitude_};
}

std::optional<LiveCliOptions> LiveCliOptionSet::Read(const QCommandLineParser& parser, bool archiving,
                                                     QString& problem) const
{
    const QCommandLineOption* stationOptions[] = {&norad_, &callsign_, &latitude_, &longitude_};
    const auto isSet = [&parser](const QCommandLineOption* option) { return parser.isSet(*option); };
    const bool forwarding = parser.isSet(forward_);
    const bool anyStationOption = std::any_of(std::begin(stationOptions), std::end(stationOptions), isSet);
    const bool allStationOptions = std::all_of(std::begin(stationOptions), std::end(stationOptions), isSet);
    // Without --kiss-tcp the result is always nullopt. problem is set only when a live or station
    // option was given, so the caller tells "no live run" from "misused live option" by problem
    // alone. --callsign counts here even with --archive.
    if (!parser.isSet(kissTcp_)) {
        if (parser.isSet(captureDir_) || parser.isSet(reconnect_) || forwarding || anyStationOption)
            problem = QStringLiteral("--capture-dir, --reconnect and --forward go with --kiss-tcp");
        return std::nullopt;
    }

    LiveCliOptions live;
    const auto hostAndPort = HostAndPort(parser.value(kissTcp_));
    if (!hostAndPort) {
        problem = QStringLiteral("--kiss-tcp needs HOST:PORT with a port from 1 to 65535");
        return std::nullopt;
    }
    std::tie(live.host, live.port) = *hostAndPort;
    live.captureDir = parser.value(captureDir_);
    // The parser gives an empty value both for "--capture-dir=" and for an absent option, so isSet
    // tells the two apart.
    if (parser.isSet(captureDir_) && live.captureDir.isEmpty()) {
        problem = QStringLiteral("--capture-dir needs a folder");
        return std::nullopt;
    }
    live.reconnect = parser.isSet(reconnect_);

    // --callsign may stand alone only with an archive, without --forward, and as the only station
    // option set. For example, "--archive a.db --kiss-tcp h:1 --callsign X" passes, but adding
    // --lat fails.
    const bool callsignAlone = !forwarding && archiving && parser.isSet(callsign_)
        && std::count_if(std::begin(stationOptions), std::end(stationOptions), isSet) == 1;
    // In every other case, any one of --forward and the four station options requires all five.
    if (!callsignAlone && (forwarding || anyStationOption) && !(forwarding && allStationOptions)) {
        problem = QStringLiteral("--forward, --norad, --callsign, --lat and --lon go together");
        return std::nullopt;
    }
    if (forwarding) {
        // The spool of frames waiting to be sent lives beside the captures.
        if (live.captureDir.isEmpty()) {
            problem = QStringLiteral("--forward needs --capture-dir, where frames wait until they are sent");
            return std::nullopt;
        }
        live.forward = {parser.value(forward_), parser.value(norad_), parser.value(callsign_), parser.value(latitude_),
                        parser.value(longitude_)};
        // ForwardTargetFrom checks the five values together, and its own reason is shown after the
        // option's name.
        const ForwardTargetResult target = ForwardTargetFrom(live.forward);
        if (!target.target) {
            problem = QStringLiteral("--forward: ") + target.problem;
            return std::nullopt;
        }
    }
    // The station is the callsign whether it came with --forward or alone, and it is empty when
    // none was given.
    live.station = parser.value(callsign_);
    return live;
}

}  // namespace skarvel
