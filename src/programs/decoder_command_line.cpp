/*
 * Answers --help and --version before any window exists. It scans argv for the options itself,
 * then builds a QCoreApplication only to learn the program's name and folder. The help text's five
 * placeholders are filled with the program name, product title, version, conf.ini path and the
 * window settings file's path.
 */
#include "programs/decoder_command_line.h"

#include "core/product.h"
#include "programs/version_text.h"
#include "session/config.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <string_view>

namespace skarvel {

namespace {

constexpr auto Help = R"(Usage: %1 [FILE...]

%2 %3: shows the downlink frames of the Skarvel satellite (AX.25
callsign QX7KVN) as engineering values, one record at a time and as charts, and
writes them out as CSV files and TLM reports. It reads KISS captures (.kss) and
SatNOGS exports (.csv), and receives live from a KISS-over-TCP server (a software
TNC), adding each frame to the day's capture file and the mission archive
(by default ~/.local/share/Skarvel/archive.sqlite), which "File" > "Import into
Archive..." adds files to.

Files named on the command line are read once the window shows, as if dropped on
its chart.

The station's settings (the KISS server, the capture folder, forwarding to SatNOGS
DB, the archive) are read once at start-up from conf.ini in the program's folder, which must be
there:
  %4
The window's own size and place and its choices are kept in
  %5

Options:
  -h, --help  Show this help.
  --version   Show the program's version.

Without a window, skarvel-cli reads the same files and runs a headless station
(skarvel-cli --help).
)";

// Whether any argument after the program's name is one of the options.
bool Asks(int argc, char* argv[], std::initializer_list<std::string_view> options)
{
    // Any position counts, so "file.kss --help" prints help and reads no file.
    return std::any_of(argv + 1, argv + argc, [&](std::string_view argument) {
        return std::find(options.begin(), options.end(), argument) != options.end();
    });
}

}  // namespace

std::optional<QString> DecoderAnswer(int& argc, char* argv[])
{
    const bool help = Asks(argc, argv, {"-h", "--help"});
    // Help wins when both options are given.
    if (!help && !Asks(argc, argv, {"--version"}))
        return std::nullopt;
    // A core application tells the program's folder; the window's would need a display.
    const QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationName();
    if (!help)
        return VersionText(program);
    // The settings object here only supplies its file name and is destroyed at the end of the
    // statement.
    return QString::fromUtf8(Help).arg(program, ProductTitle, QStringLiteral(PROJECT_VERSION),
                                       QDir::toNativeSeparators(ConfigFilePath(QCoreApplication::applicationDirPath())),
                                       QDir::toNativeSeparators(WindowSettings()->fileName()));
}

std::unique_ptr<QSettings> WindowSettings()
{
    // User scope and INI format, under organisation "Skarvel" and an application named by
    // ProductTitle; the file's path follows from those two names.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, u"Skarvel"_qs,
                                       ProductTitle.toString());
}

}  // namespace skarvel
