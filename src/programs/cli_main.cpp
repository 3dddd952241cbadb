// skarvel-cli: the readers and exports of the decoder without a window, for scripts that
// process whole archives of captures and SatNOGS exports.
#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "programs/version_text.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("skarvel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    const skarvel::CliParseResult parsed = skarvel::ParseCliArguments(QCoreApplication::arguments());
    if (parsed.helpRequested) {
        std::fputs(qPrintable(parsed.helpText), stdout);
        return 0;
    }
    if (parsed.versionRequested) {
        std::fputs(qPrintable(skarvel::VersionText(QCoreApplication::applicationName())), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "skarvel-cli: %s\nTry 'skarvel-cli --help'.\n", qPrintable(parsed.usageError));
        return 2;
    }
    return skarvel::RunCli(*parsed.options);
}
