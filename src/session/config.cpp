#include "session/config.h"

#include "archive/postgres_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace skarvel {

namespace {

enum class Key {
    ImagePath,
    TcpServer,
    TcpPort,
    Screenshot,
    TcpAutoConnect,
    TcpReconnect,
    CapturePath,
    ForwardUrl,
    ForwardNorad,
    ForwardCallsign,
    ForwardLatitude,
    ForwardLongitude,
    Archive,
    Limits,
    LimitsSet,
};

struct KeyName {
    QStringView name;
    Key key;
};

constexpr KeyName KeyNames[] = {
    {u"IMAGE_PATH", Key::ImagePath},
    {u"TCP_SERVER", Key::TcpServer},
    {u"TCP_PORT", Key::TcpPort},
    {u"SCREENSHOT", Key::Screenshot},
    {u"TCP_AUTOCONNECT", Key::TcpAutoConnect},
    {u"TCP_RECONNECT", Key::TcpReconnect},
    {u"CAPTURE_PATH", Key::CapturePath},
    {u"FORWARD_URL", Key::ForwardUrl},
    {u"FORWARD_NORAD", Key::ForwardNorad},
    {u"FORWARD_CALLSIGN", Key::ForwardCallsign},
    {u"FORWARD_LATITUDE", Key::ForwardLatitude},
    {u"FORWARD_LONGITUDE", Key::ForwardLongitude},
    {u"ARCHIVE", Key::Archive},
    {u"LIMITS", Key::Limits},
    {u"LIMITS_SET", Key::LimitsSet},
};

bool IsYes(QStringView value)
{
    return value.compare(u"YES", Qt::CaseInsensitive) == 0;
}

// A port is the text's numeric value rounded to a whole number; anything else is no port.
std::optional<int> PortFromText(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double whole = std::nearbyint(value);
    // Written so that "nan", which the number parser accepts, is refused too.
    if (!(whole >= 0 && whole <= 65535))
        return std::nullopt;
    return static_cast<int>(whole);
}

// The system reads a host name only up to a NUL, so "127.0.0.1<NUL>junk" would quietly
// reach 127.0.0.1; no host name holds a control character.
bool UsableHost(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool UsablePort(int port)
{
    return port >= 1 && port <= 65535;
}

// A setting's text as a message quotes it: a long one is cut short.
QString Quoted(const QString& text)
{
    constexpr qsizetype Longest = 32;
    return text.size() <= Longest ? text : text.left(Longest) + u'\u2026';
}

// A folder or file of conf.ini is the program's folder when empty, and relative to it when relative,
// wherever the program was started from: conf.ini lives there.
QString FolderOfTheProgram(const QString& programFolder, const QString& value)
{
    if (value.isEmpty())
        return programFolder;
    if (!QDir::isRelativePath(value))
        return value;
    const QString folder = QDir(programFolder).filePath(value);
    // The screenshot folder is put in front of the file name as it stands: its "/" stays.
    return value.endsWith(u'/') && !folder.endsWith(u'/') ? folder + u'/' : folder;
}

// An empty value keeps the default, as the folders' keys do.
QString ArchiveFile(const QString& programFolder, const QString& value)
{
    if (value.isEmpty())
        return DefaultArchivePath();
    if (value.compare(u"none", Qt::CaseInsensitive) == 0)
        return {};
    // A server's address is no file name.
    if (IsServerArchive(value))
        return value;
    return FolderOfTheProgram(programFolder, value);
}

// What has been read so far: the two caption parts are kept apart from the settings, so
// either key line can rebuild the whole caption.
struct Reading {
    Config& config;
    const QString& programFolder;
    QString hostText;
    QString portText;

    void UpdateCaption() { config.StatusCaption = u'[' + hostText + u':' + portText + u']'; }

    // Host and port as the last lines left them.
    void FindLinkProblem()
    {
        if (config.RemoteHost.isEmpty())
            config.LinkProblem = hostText.isEmpty() ? u"conf.ini sets no TCP_SERVER"_qs
                                                    : u"TCP_SERVER in conf.ini holds a control character"_qs;
        else if (!UsablePort(config.RemotePort))
            config.LinkProblem = portText.isEmpty()
                ? u"conf.ini sets no TCP_PORT"_qs
                : u"TCP_PORT = %1 in conf.ini is not a port from 1 to 65535"_qs.arg(Quoted(portText));
        else
            config.LinkProblem.clear();
    }

    void Apply(Key key, const QString& value)
    {
        switch (key) {
        case Key::ImagePath:
            config.ImagePath = value.isEmpty() ? programFolder + u'/' : FolderOfTheProgram(programFolder, value);
            break;
        case Key::TcpServer:
            hostText = value;
            UpdateCaption();
            if (UsableHost(value))
                config.RemoteHost = value;
            break;
        case Key::TcpPort:
            portText = value;
            UpdateCaption();
            if (const auto port = PortFromText(value))
                config.RemotePort = *port;
            break;
        case Key::Screenshot:
            config.ScreenshotShown = IsYes(value);
            break;
        case Key::TcpAutoConnect:
            config.TcpAutoConnect = IsYes(value);
            break;
        case Key::TcpReconnect:
            config.TcpReconnect = IsYes(value);
            break;
        case Key::CapturePath:
            config.CapturePath = FolderOfTheProgram(programFolder, value);
            break;
        case Key::ForwardUrl:
            config.Forward.url = value;
            break;
        case Key::ForwardNorad:
            config.Forward.noradId = value;
            break;
        case Key::ForwardCallsign:
            config.Forward.callsign = value;
            break;
        case Key::ForwardLatitude:
            config.Forward.latitude = value;
            break;
        case Key::ForwardLongitude:
            config.Forward.longitude = value;
            break;
        case Key::Archive:
            config.ArchivePath = ArchiveFile(programFolder, value);
            break;
        case Key::Limits:
            config.LimitsPath = value.isEmpty() ? QString() : FolderOfTheProgram(programFolder, value);
            break;
        case Key::LimitsSet:
            config.LimitsSet = value;
            break;
        }
    }
};

}  // namespace

QString DefaultArchivePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Skarvel/archive.sqlite"_qs;
}

Config DefaultConfig(const QString& programFolder)
{
    Config config;
    config.ImagePath = programFolder + u'/';
    config.CapturePath = programFolder;
    config.ArchivePath = DefaultArchivePath();
    return config;
}

Config ParseConfigText(QStringView text, const QString& programFolder)
{
    Config config = DefaultConfig(programFolder);
    Reading reading{config, programFolder, {}, {}};
    QString normalised = text.toString();
    normalised.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
    for (QStringView line : QStringView(normalised).split(u'\n')) {
        // Only a "#" in the very first column makes a comment.
        if (line.isEmpty() || line.front() == u'#')
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed().toString();
        for (const KeyName& known : KeyNames) {
            if (key.compare(known.name, Qt::CaseInsensitive) == 0)
                reading.Apply(known.key, value);
        }
    }
    reading.FindLinkProblem();
    return config;
}

QString ConfigFilePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(u"conf.ini"_qs);
}

std::optional<Config> ReadConfigFile(const QString& programFolder)
{
    QFile file(ConfigFilePath(programFolder));
    if (!QFileInfo::exists(file.fileName()))
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return DefaultConfig(programFolder);
    return ParseConfigText(QString::fromLocal8Bit(file.readAll()), programFolder);
}

}  // namespace skarvel
