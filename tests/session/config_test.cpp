/*
 * Checks the conf.ini reader. Each table case parses its text with ParseConfigText against the
 * program folder Folder. It compares the result field by field with DefaultConfig(Folder), after
 * the case's expect function has changed only the fields that should differ. The ConfFile tests
 * check ReadConfigFile on a real folder: no value when the file is missing, defaults when it
 * cannot be read, and garbage lines skipped while lines around them still apply. The last test
 * points XDG_DATA_HOME at a temporary folder to check where the default archive goes.
 */
#include "session/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

// Relative paths in a case resolve against this folder, and the defaults are built from it too.
const QString Folder = u"/opt/skarvel"_qs;

struct ConfCase {
    const char* name;
    const char* text;
    // What differs from the defaults.
    std::function<void(Config&)> expect;
};

// The test list names a case, not its bytes.
void PrintTo(const ConfCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfText : public testing::TestWithParam<ConfCase> {};

TEST_P(ConfText, GivesTheSettings)
{
    const Config read = ParseConfigText(QString::fromUtf8(GetParam().text), Folder);
    Config expected = DefaultConfig(Folder);
    GetParam().expect(expected);
    // Only the fields listed here are compared, so a field added to Config goes unchecked until it
    // is added too.
    EXPECT_EQ(read.ImagePath, expected.ImagePath);
    EXPECT_EQ(read.RemoteHost, expected.RemoteHost);
    EXPECT_EQ(read.RemotePort, expected.RemotePort);
    EXPECT_EQ(read.StatusCaption, expected.StatusCaption);
    EXPECT_EQ(read.ScreenshotShown, expected.ScreenshotShown);
    EXPECT_EQ(read.TcpAutoConnect, expected.TcpAutoConnect);
    EXPECT_EQ(read.TcpReconnect, expected.TcpReconnect);
    EXPECT_EQ(read.CapturePath, expected.CapturePath);
    EXPECT_EQ(read.Forward.url, expected.Forward.url);
    EXPECT_EQ(read.Forward.noradId, expected.Forward.noradId);
    EXPECT_EQ(read.Forward.callsign, expected.Forward.callsign);
    EXPECT_EQ(read.Forward.latitude, expected.Forward.latitude);
    EXPECT_EQ(read.Forward.longitude, expected.Forward.longitude);
    EXPECT_EQ(read.ArchivePath, expected.ArchivePath);
}

// StatusCaption is "[host:port]" built from the last text given for each key, even when the value
// itself is refused. For example, TCP_PORT = 70000 leaves RemotePort at its default but shows
// "[:70000]". Keys match in any case and values keep theirs; a later line overrides an earlier
// one. An empty CAPTURE_PATH, IMAGE_PATH or ARCHIVE returns to the default.
const ConfCase Cases[] = {
    {"Empty", "", [](Config&) {}},
    {"ServerThenPort", "TCP_SERVER = ground.local\r\nTCP_PORT = 8001\r\n",
     [](Config& c) {
         c.RemoteHost = u"ground.local"_qs;
         c.RemotePort = 8001;
         // The same caption comes whichever key is read first, as the next case checks.
         c.StatusCaption = u"[ground.local:8001]"_qs;
     }},
    {"PortThenServerGivesTheSameCaption", "TCP_PORT = 8001\r\nTCP_SERVER = ground.local\r\n",
     [](Config& c) {
         c.RemoteHost = u"ground.local"_qs;
         c.RemotePort = 8001;
         c.StatusCaption = u"[ground.local:8001]"_qs;
     }},
    {"ServerAloneLeavesPortEmpty", "TCP_SERVER = 10.0.0.7\r\n",
     [](Config& c) {
         c.RemoteHost = u"10.0.0.7"_qs;
         // No port was given, so nothing follows the colon.
         c.StatusCaption = u"[10.0.0.7:]"_qs;
     }},
    {"KeysInAnyCaseValuesKeepTheirs", "tcp_server = Ground.Local\nImage_Path = /home/ham/Shots/\n",
     [](Config& c) {
         c.RemoteHost = u"Ground.Local"_qs;
         c.StatusCaption = u"[Ground.Local:]"_qs;
         c.ImagePath = u"/home/ham/Shots/"_qs;
     }},
    {"FolderWithoutFinalSlashStaysSo", "IMAGE_PATH=/data/shots", [](Config& c) { c.ImagePath = u"/data/shots"_qs; }},
    {"FurtherEqualsBelongToTheValue", "IMAGE_PATH = /data/a=b/ ", [](Config& c) { c.ImagePath = u"/data/a=b/"_qs; }},
    {"ScreenshotNo", "SCREENSHOT = no", [](Config& c) { c.ScreenshotShown = false; }},
    {"ScreenshotEmpty", "SCREENSHOT =", [](Config& c) { c.ScreenshotShown = false; }},
    {"ScreenshotYesInAnyCase", "SCREENSHOT = no\nscreenshot = yEs", [](Config&) {}},
    {"LaterLinesWin", "TCP_SERVER = first\nTCP_SERVER = second\n",
     [](Config& c) {
         c.RemoteHost = u"second"_qs;
         c.StatusCaption = u"[second:]"_qs;
     }},
    {"CommentInTheFirstColumnOnly", "#TCP_SERVER = hidden\n #TCP_PORT = 1\n", [](Config&) {}},
    {"LineWithoutEqualsIsSkipped", "TCP_SERVER ground.local\nSCREENSHOT = NO",
     [](Config& c) { c.ScreenshotShown = false; }},
    {"UnknownKeysAreIgnored", "CALLSIGN = QX7KVN\n", [](Config&) {}},
    {"PortNotANumberShowsButLeavesThePort", "TCP_PORT = 8001\nTCP_PORT = abc\n",
     [](Config& c) {
         c.RemotePort = 8001;
         // abc is refused, so RemotePort keeps 8001 from the line before, while the caption shows
         // abc.
         c.StatusCaption = u"[:abc]"_qs;
     }},
    {"PortOutOfRangeLeavesThePort", "TCP_PORT = 70000", [](Config& c) { c.StatusCaption = u"[:70000]"_qs; }},
    {"PortNanLeavesThePort", "TCP_PORT = 8001\nTCP_PORT = nan\n",
     [](Config& c) {
         c.RemotePort = 8001;
         c.StatusCaption = u"[:nan]"_qs;
     }},
    {"HostWithAControlCharacterLeavesTheHost", "TCP_SERVER = ground.local\nTCP_SERVER = 127.0.0.1\x01x\n",
     [](Config& c) {
         c.RemoteHost = u"ground.local"_qs;
         // The control character makes the host refused; the earlier host stays, but the caption
         // shows the raw text.
         c.StatusCaption = u"[127.0.0.1\x01x:]"_qs;
     }},
    {"NoAbsurdPortIsTaken",
     "TCP_PORT = 8001\nTCP_PORT = -1\nTCP_PORT = 99999999\nTCP_PORT = 1e30\nTCP_PORT = -inf\nTCP_PORT =\n",
     [](Config& c) {
         c.RemotePort = 8001;
         // -1, 99999999, 1e30, -inf and empty are each refused, so 8001 stays. The caption follows
         // the last line, whose empty value gives "[:]".
         c.StatusCaption = u"[:]"_qs;
     }},
    {"CarriageReturnsAloneEndLines", "TCP_SERVER = a\rTCP_PORT = 9\r",
     [](Config& c) {
         c.RemoteHost = u"a"_qs;
         // A lone carriage return ends a line as well as CRLF or LF does.
         c.RemotePort = 9;
         c.StatusCaption = u"[a:9]"_qs;
     }},
    {"LiveLinkSwitches", "TCP_AUTOCONNECT = Yes\ntcp_reconnect = YES\nCAPTURE_PATH = /data/Captures\n",
     [](Config& c) {
         c.TcpAutoConnect = true;
         c.TcpReconnect = true;
         // Yes and YES both turn the switches on. The capture path keeps its form, with no slash
         // added.
         c.CapturePath = u"/data/Captures"_qs;
     }},
    {"EmptyCapturePathIsTheProgramFolder", "CAPTURE_PATH = /x\nCAPTURE_PATH =\nTCP_RECONNECT = no\n", [](Config&) {}},
    {"EmptyImagePathIsTheProgramFolder", "IMAGE_PATH = /x/\nIMAGE_PATH =\n", [](Config&) {}},
    // Relative folders belong to the program's folder, wherever the program was started from.
    {"RelativeFoldersAreTheProgramFolders", "IMAGE_PATH = shots/\nCAPTURE_PATH = ../captures\n",
     [](Config& c) {
         c.ImagePath = u"/opt/skarvel/shots/"_qs;
         // A relative path is joined to the program folder with a slash; .. is kept, not resolved.
         c.CapturePath = u"/opt/skarvel/../captures"_qs;
     }},
    {"RelativeImagePathWithoutSlashStaysSo", "IMAGE_PATH = shots",
     [](Config& c) { c.ImagePath = u"/opt/skarvel/shots"_qs; }},
    // A URL's path is case-sensitive: every forwarding value stays as written.
    {"ForwardingKeysKeepTheirValuesAsWritten",
     "forward_url = https://db.satnogs.org/api/Telemetry/\nFORWARD_NORAD = 99999\nFORWARD_CALLSIGN = dl0abc\n"
     "FORWARD_LATITUDE = 52.52\nFORWARD_LONGITUDE = -13.4\n",
     [](Config& c) {
         // Field order is url, noradId, callsign, latitude, longitude. All are kept as text,
         // numbers included.
         c.Forward = {u"https://db.satnogs.org/api/Telemetry/"_qs, u"99999"_qs, u"dl0abc"_qs, u"52.52"_qs, u"-13.4"_qs};
     }},
    {"ArchiveRelativeIsTheProgramFolders", "ARCHIVE = data/mission.sqlite",
     [](Config& c) { c.ArchivePath = u"/opt/skarvel/data/mission.sqlite"_qs; }},
    {"ArchiveNoneInAnyCaseTurnsItOff", "ARCHIVE = /srv/mission.sqlite\narchive = None\n",
     [](Config& c) { c.ArchivePath.clear(); }},
    {"EmptyArchiveIsTheDefault", "ARCHIVE = none\nARCHIVE =\n", [](Config&) {}},
};

// Each case is named by its name field, so the names must be unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(Lines, ConfText, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ConfCase>& row) { return std::string(row.param.name); });

TEST(ConfFile, MissingIsToldApartFromEmptyAndUnreadable)
{
    QTemporaryDir folder;
    // Only a missing conf.ini gives no value; the cases below get defaults.
    EXPECT_FALSE(ReadConfigFile(folder.path()).has_value());

    // A folder named conf.ini exists but cannot be read: the defaults apply.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"conf.ini"_qs));
    const auto unreadable = ReadConfigFile(folder.path());
    ASSERT_TRUE(unreadable.has_value());
    // The default ImagePath ends in a slash and the default CapturePath does not.
    EXPECT_EQ(unreadable->ImagePath, folder.path() + u'/');
    EXPECT_EQ(unreadable->CapturePath, folder.path());
}

TEST(ConfFile, GarbageIsSkippedAndTheSettingsAroundItApply)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"conf.ini"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TCP_SERVER = ground.local\r\n");
    // sizeof - 1 leaves out the terminating NUL while the embedded NULs are written. The
    // SCREENSHOT = no hidden here must not apply.
    const char binary[] = "\xC0\x00\x09\xFF\xFE=\x00\r\n\x01SCREENSHOT\x00= no\r\n";
    file.write(binary, sizeof binary - 1);
    // A key padded with 1 MiB of spaces and a line of 1 MiB of equals signs. ImagePath must still
    // be its default afterwards.
    file.write("IMAGE_PATH" + QByteArray(1 << 20, ' ') + "\r\n" + QByteArray(1 << 20, '=') + "\r\n");
    file.write("TCP_PORT = 8001\r\n");
    file.close();
    const auto config = ReadConfigFile(folder.path());
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->RemoteHost, u"ground.local"_qs);
    EXPECT_EQ(config->RemotePort, 8001);
    EXPECT_EQ(config->ImagePath, folder.path() + u'/');
    EXPECT_TRUE(config->ScreenshotShown);
}

TEST(ConfFile, ReadsTheProgramFoldersFile)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"conf.ini"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# settings\r\nTCP_SERVER = ground.local\r\n");
    file.close();
    const auto config = ReadConfigFile(folder.path());
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->RemoteHost, u"ground.local"_qs);
    EXPECT_EQ(config->ImagePath, folder.path() + u'/');
}

// Without ARCHIVE the archive stands in the user's data folder, wherever the system puts it.
TEST(ConfFile, DefaultArchiveIsInTheUsersDataFolder)
{
    QTemporaryDir data;
    // Saved so the variable can be put back exactly as it was.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    EXPECT_EQ(DefaultConfig(Folder).ArchivePath, data.filePath(u"Skarvel/archive.sqlite"_qs));
    EXPECT_EQ(ParseConfigText(u"TCP_PORT = 8001\n", Folder).ArchivePath, data.filePath(u"Skarvel/archive.sqlite"_qs));
    // qgetenv gives a null array when the variable was unset; it is then removed again, not set to
    // empty.
    if (before.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", before);
}

}  // namespace
}  // namespace skarvel
