#pragma once

#include "forward/forward_target.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace skarvel {

// The settings conf.ini can change, with their values before the file is read.
struct Config {
    // Screenshot folder; a configured value is taken verbatim, so it should end with "/". A
    // relative folder is the program's folder's, where conf.ini lives.
    QString ImagePath;
    QString RemoteHost;
    int RemotePort = 0;
    // The "[host:port]" caption of the status label; empty when neither key was read.
    QString StatusCaption;
    // Why the live link has no server to connect to (the setting and why); empty when host
    // and port can be tried.
    QString LinkProblem;
    bool ScreenshotShown = true;
    bool TcpAutoConnect = false;
    bool TcpReconnect = false;
    // Folder of the daily live capture file; a relative one is the program's folder's.
    QString CapturePath;
    // The SiDS server live frames are shared with (FORWARD_URL) and the station's NORAD ID,
    // callsign and position (FORWARD_NORAD, FORWARD_CALLSIGN, FORWARD_LATITUDE,
    // FORWARD_LONGITUDE), as written; checked when forwarding starts. No URL, no forwarding.
    ForwardRequest Forward;
    // The mission archive the window keeps every live frame in and imports into (ARCHIVE): a
    // relative file is the program's folder's; without the key, DefaultArchivePath(); empty with
    // ARCHIVE = none, which turns it off.
    QString ArchivePath;
    // The limits file (LIMITS; a relative file is the program's folder's) and its named set
    // over the base limits (LIMITS_SET); none without the key.
    QString LimitsPath;
    QString LimitsSet;
};

// The window's archive when conf.ini names none: archive.sqlite in the user's data folder
// (~/.local/share/Skarvel), whose folder the window makes when it starts.
QString DefaultArchivePath();

// Settings of a run whose conf.ini holds nothing: both folders are the program's own.
Config DefaultConfig(const QString& programFolder);

// The settings a conf.ini text gives, starting from the defaults; CR LF, LF and CR all end
// a line. A TCP_PORT that is no port and a TCP_SERVER holding a control character leave
// their setting as it was (the caption still shows them).
Config ParseConfigText(QStringView text, const QString& programFolder);

// Where conf.ini is looked for: in the program's folder.
QString ConfigFilePath(const QString& programFolder);

// conf.ini from the program's folder; nullopt when the file does not exist. A file that
// exists but cannot be read gives the defaults.
std::optional<Config> ReadConfigFile(const QString& programFolder);

}  // namespace skarvel
