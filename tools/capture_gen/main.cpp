// Makes a realistic KISS capture and SatNOGS export of one simulated pass, for the samples,
// the tests and the benchmark; a mission set of several stations over many days; or a hostile
// input file to measure the readers against.
#include "hostile_inputs.h"
#include "mission_command.h"
#include "pass_model.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

using skarvel::capturegen::PassSettings;

// Writes the whole array or prints the path and Qt's error text on stderr; a short write counts as
// a failure.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("skarvel-capture-gen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates one pass of the Skarvel satellite and writes it as a KISS capture and/or a SatNOGS export, "
        "or a mission of several stations over many days into a folder."));
    parser.addHelpOption();
    const QCommandLineOption beacons(QStringLiteral("beacons"), QStringLiteral("Number of beacon frames (default 36)."),
                                     QStringLiteral("N"), QStringLiteral("36"));
    const QCommandLineOption obc(QStringLiteral("obc"), QStringLiteral("Number of OBC telemetry frames (default 36)."),
                                 QStringLiteral("N"), QStringLiteral("36"));
    const QCommandLineOption start(QStringLiteral("start"),
                                   QStringLiteral("UTC time of the first frame (default 2022-08-30T12:00:00)."),
                                   QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("2022-08-30T12:00:00"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Milliseconds between two frames (default 10000)."),
                                      QStringLiteral("MS"), QStringLiteral("10000"));
    const QCommandLineOption kss(QStringLiteral("kss"), QStringLiteral("Write the KISS capture to FILE."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Write the SatNOGS export to FILE."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption stamps(QStringLiteral("stamps"),
                                    QStringLiteral("Time-stamp frames of the capture: mixed (text and 8-byte, "
                                                   "the default) or text (as the live capture writes them)."),
                                    QStringLiteral("KINDS"), QStringLiteral("mixed"));
    QString hostileNames;
    // The help text of --hostile lists every kind in the table with its description and file
    // suffix.
    for (const auto& input : skarvel::capturegen::HostileInputs())
        hostileNames += QStringLiteral("\n  %1: %2 (%3)")
                            .arg(QLatin1StringView(input.name), QLatin1StringView(input.description),
                                 QLatin1StringView(input.suffix));
    const QCommandLineOption hostile(QStringLiteral("hostile"),
                                     QStringLiteral("Instead of a pass, write a hostile input of KIND to --out:")
                                         + hostileNames,
                                     QStringLiteral("KIND"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Size of the hostile input in MiB (default 64)."),
                                  QStringLiteral("MIB"), QStringLiteral("64"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("File of the hostile input."),
                                 QStringLiteral("FILE"));
    parser.addOptions({beacons, obc, start, interval, kss, csv, stamps, hostile, size, out});
    // The mission command adds its own options to the same parser before process runs, so a single
    // parse covers them all.
    const skarvel::capturegen::MissionCommand mission;
    mission.AddTo(parser);
    // process itself ends the program on --help or on an option it does not know.
    parser.process(app);

    // A mission run is checked first and takes precedence over both the hostile and the pass
    // options.
    if (mission.Chosen(parser))
        return mission.Run(parser);

    if (parser.isSet(hostile)) {
        const auto* input = skarvel::capturegen::FindHostileInput(parser.value(hostile));
        bool sizeOk = false;
        // The size is given in MiB; the default of 64 becomes 67108864 bytes for the maker.
        const qint64 mebibytes = parser.value(size).toLongLong(&sizeOk);
        // Usage errors end with code 2, while failed writes end with code 1.
        if (!input || !sizeOk || mebibytes < 1 || !parser.isSet(out)) {
            std::fprintf(stderr, "--hostile needs a known KIND, a --size in MiB and --out\n");
            return 2;
        }
        return WriteFile(parser.value(out), input->make(mebibytes * 1024 * 1024)) ? 0 : 1;
    }

    PassSettings settings;
    // Each number gets its own flag, so a failure to parse any one of them rejects the command
    // line.
    bool countsOk = false;
    bool obcOk = false;
    bool intervalOk = false;
    settings.beacons = parser.value(beacons).toInt(&countsOk);
    settings.obcFrames = parser.value(obc).toInt(&obcOk);
    settings.intervalMilliseconds = parser.value(interval).toInt(&intervalOk);
    // The ISO text is parsed without a zone and then marked as UTC, so the given clock time is
    // taken as UTC; an invalid start stays invalid and is rejected below.
    settings.start = QDateTime::fromString(parser.value(start), Qt::ISODate);
    settings.start.setTimeSpec(Qt::UTC);
    // Negative counts or interval, an invalid start, and stamp kinds other than mixed or text all
    // end with code 2.
    if (!countsOk || !obcOk || !intervalOk || settings.beacons < 0 || settings.obcFrames < 0
        || settings.intervalMilliseconds < 0 || !settings.start.isValid()
        || (parser.value(stamps) != QStringLiteral("mixed") && parser.value(stamps) != QStringLiteral("text"))) {
        std::fprintf(stderr, "invalid frame count, interval, start time or stamp kinds\n");
        return 2;
    }
    if (!parser.isSet(kss) && !parser.isSet(csv)) {
        std::fprintf(stderr, "nothing to write: give --kss and/or --csv\n");
        return 2;
    }

    // At this point the value is either text or mixed, since every other value was rejected above.
    const auto stampKinds = parser.value(stamps) == QStringLiteral("text") ? skarvel::capturegen::StampKinds::TextOnly
                                                                           : skarvel::capturegen::StampKinds::Mixed;
    // One simulation feeds both outputs, so the capture and the export carry the same frames.
    const auto frames = skarvel::capturegen::SimulatePass(settings);
    bool written = true;
    if (parser.isSet(kss))
        written = WriteFile(parser.value(kss), skarvel::capturegen::KissCapture(frames, stampKinds)) && written;
    if (parser.isSet(csv))
        written = WriteFile(parser.value(csv), skarvel::capturegen::SatnogsExport(frames)) && written;
    // The exit code is 1 if either write failed.
    return written ? 0 : 1;
}
