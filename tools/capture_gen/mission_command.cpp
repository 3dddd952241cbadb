/*
 * Turns the mission mode's options into MissionSettings and rejects settings that make no mission.
 * It then writes the set with WriteMissionSet and prints the file names, the byte total and the
 * frame counts. AddTo registers the six options, and the parser must then process the command line
 * before Chosen or Run read values from it.
 */
#include "mission_command.h"

#include "mission_set.h"

#include <cstdio>

namespace skarvel::capturegen {

namespace {

// The option's value as a whole number into value; false when it is none.
template <typename Number>
bool ReadNumber(const QCommandLineParser& parser, const QCommandLineOption& option, Number& value)
{
    // toULongLong reports failure for text that is not a whole number. The round trip through
    // Number rejects values the type cannot hold: 3000000000 read into an int becomes negative,
    // which widens to a different qulonglong, so the result is false.
    bool ok = false;
    const qulonglong number = parser.value(option).toULongLong(&ok);
    value = static_cast<Number>(number);
    return ok && static_cast<qulonglong>(value) == number;
}

}  // namespace

// Every option except the folder carries a default, so value() returns that default text when the
// option is not given, and ReadNumber still succeeds.
MissionCommand::MissionCommand()
    : folder_(QStringLiteral("mission"),
              QStringLiteral("Instead of a pass, write a mission set into FOLDER: a SatNOGS export per station "
                             "(station1.csv, ...) and the live capture's daily KISS files."),
              QStringLiteral("FOLDER")),
      days_(QStringLiteral("days"), QStringLiteral("Days of the mission (default 60)."), QStringLiteral("N"),
            QStringLiteral("60")),
      stations_(QStringLiteral("stations"), QStringLiteral("SatNOGS stations beside the live capture (default 3)."),
                QStringLiteral("N"), QStringLiteral("3")),
      passesPerDay_(QStringLiteral("passes-a-day"), QStringLiteral("Passes a day (default 6)."), QStringLiteral("N"),
                    QStringLiteral("6")),
      frames_(QStringLiteral("frames"),
              QStringLiteral("Distinct frames over the mission, half beacons, half OBC telemetry (default 74000)."),
              QStringLiteral("N"), QStringLiteral("74000")),
      seed_(QStringLiteral("seed"), QStringLiteral("Seed of the mission's chance (default 1)."), QStringLiteral("N"),
            QStringLiteral("1"))
{
}

void MissionCommand::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({folder_, days_, stations_, passesPerDay_, frames_, seed_});
}

int MissionCommand::Run(const QCommandLineParser& parser) const
{
    MissionSettings settings;
    // The && chain stops at the first option that fails to read. Fields not yet read keep their
    // MissionSettings defaults, but nothing is written in that case.
    const bool numbers = ReadNumber(parser, days_, settings.days)
        && ReadNumber(parser, stations_, settings.satnogsStations)
        && ReadNumber(parser, passesPerDay_, settings.passesPerDay) && ReadNumber(parser, frames_, settings.frames)
        && ReadNumber(parser, seed_, settings.seed);
    // Ranges are checked only after every number has been read; a parse failure gets its own
    // message instead.
    const QString problem = numbers ? MissionProblem(settings) : QStringLiteral("the numbers must be whole numbers");
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "--mission: %s\n", qPrintable(problem));
        return 2;
    }

    const MissionSetWritten written = WriteMissionSet(settings, parser.value(folder_));
    if (!written.problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(written.problem));
        return 1;
    }
    // The file names come first, one per line, then the summary lines with the totals.
    std::printf("%s\n", qPrintable(written.files.join(u'\n')));
    std::printf("%lld files, %lld bytes in %s\n", static_cast<long long>(written.files.size()),
                static_cast<long long>(written.bytes), qPrintable(parser.value(folder_)));
    std::printf("distinct frames: %lld beacon, %lld OBC; receptions: %lld\n", static_cast<long long>(written.beacons),
                static_cast<long long>(written.obcFrames), static_cast<long long>(written.receptions));
    return 0;
}

}  // namespace skarvel::capturegen
