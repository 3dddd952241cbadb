// Makes a realistic KISS capture and SatNOGS export of one simulated pass, for the samples,
// the tests and the benchmark.
#include "pass_model.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

using skarvel::capturegen::PassSettings;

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
        "Simulates one pass of the Skarvel satellite and writes it as a KISS capture and/or a SatNOGS export."));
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
    parser.addOptions({beacons, obc, start, interval, kss, csv, stamps});
    parser.process(app);

    PassSettings settings;
    bool countsOk = false;
    bool obcOk = false;
    bool intervalOk = false;
    settings.beacons = parser.value(beacons).toInt(&countsOk);
    settings.obcFrames = parser.value(obc).toInt(&obcOk);
    settings.intervalMilliseconds = parser.value(interval).toInt(&intervalOk);
    settings.start = QDateTime::fromString(parser.value(start), Qt::ISODate);
    settings.start.setTimeSpec(Qt::UTC);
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

    const auto stampKinds = parser.value(stamps) == QStringLiteral("text") ? skarvel::capturegen::StampKinds::TextOnly
                                                                           : skarvel::capturegen::StampKinds::Mixed;
    const auto frames = skarvel::capturegen::SimulatePass(settings);
    bool written = true;
    if (parser.isSet(kss))
        written = WriteFile(parser.value(kss), skarvel::capturegen::KissCapture(frames, stampKinds)) && written;
    if (parser.isSet(csv))
        written = WriteFile(parser.value(csv), skarvel::capturegen::SatnogsExport(frames)) && written;
    return written ? 0 : 1;
}
