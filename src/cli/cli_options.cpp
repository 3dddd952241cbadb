/*
 * Parses the program's command line into a CliParseResult: a help or version request, a usage
 * error, or the options of a run. ParseCliArguments declares the options, adds the live ones from
 * LiveCliOptionSet, and parses. It then checks, in order: the --from/--to times, the limits group,
 * and the live run, which returns on its own branch. A file run then goes through a table of
 * rules, of which only the first broken one is reported, followed by checks of the locale, the
 * record number and each input's kind. Every failure returns with usageError set, and only a
 * command line that passes all checks gets result.options.
 */
#include "cli/cli_options.h"

#include "cli/command_words.h"
#include "core/range_time.h"
#include "session/input_kinds.h"
#include "session/limits_reading.h"

#include <QCommandLineParser>
#include <QLocale>

namespace skarvel {

namespace {

// The description the parser puts in the help text, given to it as UTF-8.
constexpr auto Description = R"(Decodes the downlink frames of the Skarvel satellite (AX.25 callsign QX7KVN) from
KISS captures (.kss, any case) and SatNOGS exports (.csv), read in the order given
into one pair of record tables (beacon and OBC telemetry), each file appended to
what the files before it gave. Inputs are never modified; a SatNOGS export with LF
line ends is read as if they were CR LF.

Without an output option a summary is printed: records per table, frames that were
no telemetry, and the first and last reception time of every frame read; --log adds
the readers' log lines before it. --frame decodes one frame without any input file.

An output FILE of "-" means standard output; a device or named pipe is written as it
stands, a symbolic link through to its target, and a file is replaced in one step, so
a failed run leaves no half-written file. No output may be named twice. The CSV, TLM
and magnetometer files are the bytes the window writes: Windows-1252 text, CR LF line
ends, numbers in the chosen locale. The tables of --tables-csv are for spreadsheets
and scripts: UTF-8, commas, rx_time_utc in ISO 8601, numbers with "." whatever the
locale. A progress bar goes to standard error when it is a terminal.

Exit status: 0 success, 1 an input could not be read (missing, a folder, no
permission, larger than 256 MiB, changed while it was read, or holding no frame of
the kind its name gives), an output not written (with the reason) or frames not
stored because a table holds at most 32767 records of a kind (how many of each kind
on standard error; the outputs hold the records stored), 2 usage error (also an
output that would replace an input or is named twice, or a --record number that the
tables do not hold). With --frame: 1 when a text was no frame of the satellite (with
the reason).

With --archive the records go into a mission archive (an SQLite file, or a
PostgreSQL database: postgresql://[user@]host[:port]/dbname, its password in
~/.pgpass or PGPASSWORD) and come out of it: each telemetry frame once, with every reception (file name or "live", time),
its record at the earliest timed reception. INPUTs of any size are added to it (the
summary says records and receptions added, frames already there, frames that were
no telemetry); the outputs, or the summary, then hold the records of --from/--to in
time order, however many. A file that is no archive, a damaged one, one of a newer
version, a server that cannot be reached or an archive that cannot be written ends
the run with exit 1.

With --kiss-tcp the records come live from a KISS server instead of files: --json
streams one line per record as it is decoded (a file is appended to, each line
written whole), connection changes and failures go to standard error with their UTC
time, and the run ends on SIGINT, SIGTERM or SIGHUP with everything written (exit 0),
or with exit 1 when the connection drops without --reconnect or the reader of --json
has gone. While --json cannot be written (a full disk) its lines are dropped and
counted, and capture and forwarding go on.)";

bool IsKnownLocale(const QString& name)
{
    // An unrecognised name yields the C locale, so a result equal to C counts as known only when
    // "C" or "POSIX" was asked for. For example, "xx_YY" is refused.
    const QLocale locale(name);
    return locale != QLocale::c() || name == QStringLiteral("C") || name == QStringLiteral("POSIX");
}

// Options that name two files need a base for them; standard output cannot hold two.
bool HasBaseName(const std::optional<QString>& base)
{
    // An unset option passes. A set one must be a non-empty name other than "-", since two files
    // cannot both go to standard output: "--mag -" is refused.
    return !base || (!base->isEmpty() && *base != QStringLiteral("-"));
}

bool WritesToStandardOutput(const CliOptions& options)
{
    // An unset optional never equals "-". These four outputs are the single-file ones, and any of
    // them may name standard output.
    const auto isStandardOutput = [](const std::optional<QString>& path) { return path == QStringLiteral("-"); };
    return isStandardOutput(options.csvPath) || isStandardOutput(options.tlmPath) || isStandardOutput(options.jsonPath)
        || isStandardOutput(options.limitsReport);
}

}  // namespace

// The parser is local, and every early return leaves result.options empty, so a caller sees
// options only for a valid command line.
CliParseResult ParseCliArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    // The options are declared here only to be registered with the parser and queried from it
    // after parsing.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the program's version."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write the beacon records as the CSV file \"Write CSV File\" writes."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption mag(QStringLiteral("mag"),
                                 QStringLiteral("Write the magnetometer files BASE_mmc_mag.csv and BASE_mpu_mag.csv."),
                                 QStringLiteral("BASE"));
    const QCommandLineOption tlm(QStringLiteral("tlm"),
                                 QStringLiteral("Write the TLM report of the record given by --record."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Record number N (from 1) that the TLM report shows."),
                                    QStringLiteral("N"));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Write every record as JSON Lines, beacon records first: table, record, rx_timestamp "
                       "and the record's own channel values by caption (null for NaN and infinities)."),
        QStringLiteral("FILE"));
    const QCommandLineOption tables(
        QStringLiteral("tables-csv"),
        QStringLiteral("Write each record table as BASE_beacon.csv and BASE_obc.csv: UTF-8, comma-separated, "
                       "rx_time_utc in ISO 8601, then the table's channels headed \"Caption (unit)\"."),
        QStringLiteral("BASE"));
    const QCommandLineOption frame(
        QStringLiteral("frame"),
        QStringLiteral("Decode one frame, given as hex (an AX.25 frame as a SatNOGS export holds it, blanks "
                       "between the bytes allowed) or as the base64 text of an OBC record, and print its channels, "
                       "one \"Caption: value unit\" a line; \"-\" reads one frame per line of standard input, "
                       "skipping a line longer than any frame's text. Takes no INPUT."),
        QStringLiteral("TEXT"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Print the readers' log lines before the summary, or while the "
                                                "outputs are made."));
    const QCommandLineOption dedupe(
        QStringLiteral("dedupe"),
        QStringLiteral("Read a telemetry frame whose AX.25 bytes equal those of one read before (from any "
                       "input) only once; the summary counts the frames dropped."));
    const QCommandLineOption locale(QStringLiteral("locale"),
                                    QStringLiteral("Locale of number and date texts, e.g. de_DE, en_US or C "
                                                   "(default: the user's)."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption archive(
        QStringLiteral("archive"),
        QStringLiteral("The mission archive (an SQLite file, made where there is none, or a PostgreSQL database's "
                       "postgresql:// address): the INPUTs, of any size, "
                       "are added to it, each telemetry frame once with every reception; the outputs, or the "
                       "summary, then come from it. With --kiss-tcp every live frame goes into it."),
        QStringLiteral("FILE"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("With --archive: the outputs hold the records received at or after "
                                                 "TIME (UTC: YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS[.mmm]], a Z allowed)."),
                                  QStringLiteral("TIME"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("With --archive: the outputs hold the records received before TIME."),
                                QStringLiteral("TIME"));
    const QCommandLineOption redecode(
        QStringLiteral("redecode"),
        QStringLiteral("With --archive alone: decode every frame of the archive again (after a decoder fix)."));
    const QCommandLineOption copyTo(
        QStringLiteral("copy-to"),
        QStringLiteral("With --archive: copy the records of --from/--to (all without them), with every reception, "
                       "into ARCHIVE (a file or a postgresql:// address), each frame once."),
        QStringLiteral("ARCHIVE"));
    const QCommandLineOption limits(
        QStringLiteral("limits"),
        QStringLiteral("The channels' red and yellow limits (a limits file, see limits.example.ini): each --json "
                       "line tells the channels outside them, and the summary counts their records per state."),
        QStringLiteral("FILE"));
    const QCommandLineOption limitsSet(
        QStringLiteral("limits-set"), QStringLiteral("With --limits: the named set of the file, over its base limits."),
        QStringLiteral("NAME"));
    const QCommandLineOption limitsReport(
        QStringLiteral("limits-report"),
        QStringLiteral("With --limits: write every change of a channel's limit state (time, channel, value, from, to) "
                       "as CSV."),
        QStringLiteral("FILE"));
    const QCommandLineOption onLimit(
        QStringLiteral("on-limit"),
        QStringLiteral("With --kiss-tcp and --limits: run COMMAND (split into arguments as a shell would, but not "
                       "run through one) on each change of a channel's limit state, with LIMIT_CHANNEL, LIMIT_STATE, "
                       "LIMIT_PREVIOUS, LIMIT_VALUE and LIMIT_TIME set; one at a time, each ended after 30 s."),
        QStringLiteral("COMMAND"));
    parser.addOptions({help,   version, csv,  mag, tlm,      record, json,   tables,    frame,        log,    dedupe,
                       locale, archive, from, to,  redecode, copyTo, limits, limitsSet, limitsReport, onLimit});
    // The live options must be added before parse, or the parser would refuse --kiss-tcp as
    // unknown. The same set then reads them back later.
    const LiveCliOptionSet liveOptions;
    parser.addOptions(liveOptions.Options());
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("KISS captures and SatNOGS exports."),
                                 QStringLiteral("INPUT..."));

    CliParseResult result;
    // Parsing fails on an unknown option or an option missing its value, and the parser's own text
    // becomes the usage error.
    if (!parser.parse(arguments)) {
        result.usageError = parser.errorText();
        return result;
    }
    // --help is checked before --version, and both before any other rule, so --help still prints
    // the help when the rest of the command line is wrong.
    if (parser.isSet(help)) {
        result.helpRequested = true;
        result.helpText = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.versionRequested = true;
        return result;
    }

    // The options are filled first and checked afterwards, so each rule below can look at any
    // combination of them.
    CliOptions options;
    options.inputs = parser.positionalArguments();
    // Keeps "not given" apart from "given with an empty value", which later checks such as
    // "--archive needs a file" rely on.
    const auto valueOf = [&](const QCommandLineOption& option) -> std::optional<QString> {
        if (!parser.isSet(option))
            return std::nullopt;
        return parser.value(option);
    };
    options.csvPath = valueOf(csv);
    options.magBase = valueOf(mag);
    options.tlmPath = valueOf(tlm);
    options.jsonPath = valueOf(json);
    options.tablesBase = valueOf(tables);
    options.localeName = valueOf(locale);
    options.frameText = valueOf(frame);
    options.log = parser.isSet(log);
    options.dedupe = parser.isSet(dedupe);
    options.archive = valueOf(archive);
    options.redecode = parser.isSet(redecode);
    options.copyTo = valueOf(copyTo);
    // --from is checked before --to, and the first unreadable time ends the parse.
    // names().constFirst() puts "from" or "to" into the message.
    for (const auto& [option, bound] : {std::pair{&from, &options.from}, std::pair{&to, &options.to}}) {
        if (!parser.isSet(*option))
            continue;
        *bound = ParseRangeTime(parser.value(*option));
        if (!*bound) {
            result.usageError = QStringLiteral("--%1 needs a UTC time: YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS[.mmm]]")
                                    .arg(option->names().constFirst());
            return result;
        }
    }

    options.limitsReport = valueOf(limitsReport);
    // --limits-set, --limits-report and --on-limit are meaningless without a limits file, so any
    // of them without --limits is refused before the file is read.
    if ((parser.isSet(limitsSet) || options.limitsReport || parser.isSet(onLimit)) && !parser.isSet(limits)) {
        result.usageError = QStringLiteral("--limits-set, --limits-report and --on-limit go with --limits");
        return result;
    }
    if (parser.isSet(onLimit)) {
        // CommandWords gives nullopt for unclosed quotes, and an empty list for a blank command.
        // Both are refused.
        options.onLimit = CommandWords(parser.value(onLimit));
        if (!options.onLimit || options.onLimit->isEmpty()) {
            result.usageError = QStringLiteral("--on-limit needs a command, its quotes closed");
            return result;
        }
    }
    // The limits file is read during parsing, so a file that cannot be read or a set it does not
    // hold is a usage error. ReadLimitsFile's problem is used as the message as it stands.
    if (parser.isSet(limits)) {
        QString problem;
        options.limits = ReadLimitsFile(parser.value(limits), parser.value(limitsSet), problem);
        if (!options.limits) {
            result.usageError = problem;
            return result;
        }
    }

    // Read writes straight into result.usageError. That field is still empty here, because every
    // earlier failure returned, so a non-empty value means Read refused something.
    options.live = liveOptions.Read(parser, options.archive.has_value(), result.usageError);
    if (!result.usageError.isEmpty())
        return result;
    // A live run returns here, passed or refused, so none of the rule table below is evaluated for
    // it. Only --json, --archive, --limits, --limits-set, --on-limit, --locale and the live
    // options may come with --kiss-tcp.
    if (options.live) {
        if (!options.inputs.isEmpty())
            result.usageError = QStringLiteral("--kiss-tcp reads no input files");
        else if (options.csvPath || options.magBase || options.tlmPath || parser.isSet(record) || options.tablesBase
                 || options.frameText || options.log || options.dedupe || options.from || options.to || options.redecode
                 || options.copyTo || options.limitsReport)
            result.usageError = QStringLiteral("--kiss-tcp writes --json and --archive only (and checks --limits)");
        else
            result.options = options;
        // result.options is set only when both live checks passed.
        return result;
    }
    // Reached only without --kiss-tcp, so --on-limit is refused for every file run.
    if (options.onLimit) {
        result.usageError = QStringLiteral("--on-limit acts on the changes of a live run: --kiss-tcp");
        return result;
    }
    // The first rule a command line breaks is its usage error.
    const bool frameWithOthers = options.frameText
        && (!options.inputs.isEmpty() || options.HasOutput() || parser.isSet(record) || options.log || options.dedupe);
    // Each rule below is evaluated, but only the first broken one in this order becomes the
    // message. For example, "--redecode --from 2024-01-01" with no archive reports the --from
    // rule, which comes before the --redecode rules.
    const bool archiving = options.archive.has_value();
    // Each entry pairs a condition that breaks a rule with its message. The order of the entries
    // decides which message a command line breaking several rules gets.
    const struct {
        bool broken;
        const char* message;
    } rules[] = {
        {frameWithOthers || (options.frameText && archiving),
         "--frame decodes its text alone: no input files, outputs, --log, --dedupe or --archive"},
        {(options.from || options.to) && !archiving, "--from and --to choose records of an --archive"},
        {options.redecode && !archiving, "--redecode decodes the frames of an --archive"},
        {options.redecode && (!options.inputs.isEmpty() || options.HasOutput() || options.from || options.to),
         "--redecode takes no inputs, outputs, --from or --to"},
        {options.copyTo && !archiving, "--copy-to copies the records of an --archive"},
        {options.copyTo && (!options.inputs.isEmpty() || options.HasOutput() || options.redecode || options.limits),
         "--copy-to takes no inputs, outputs, --redecode or --limits"},
        {options.copyTo && options.copyTo->isEmpty(), "--copy-to needs an archive"},
        {archiving && options.archive->isEmpty(), "--archive needs a file or a postgresql:// address"},
        {archiving && options.dedupe, "--archive keeps each frame once by itself: no --dedupe"},
        {archiving && options.tlmPath.has_value(), "--tlm shows a record of the tables read, not of an --archive"},
        {!options.frameText && !archiving && options.inputs.isEmpty(), "no input file given"},
        {!HasBaseName(options.magBase), "--mag needs a base name for its two files"},
        {!HasBaseName(options.tablesBase), "--tables-csv needs a base name for its two files"},
        {options.log && WritesToStandardOutput(options),
         "--log prints to standard output, which an output already takes"},
        {options.tlmPath.has_value() != parser.isSet(record), "--tlm and --record go together"},
    };
    // The loop does not stop at the first broken rule. The empty-message test is what keeps that
    // first message.
    for (const auto& rule : rules) {
        if (rule.broken && result.usageError.isEmpty())
            result.usageError = QString::fromUtf8(rule.message);
    }
    // The locale is checked only when every rule passed, so a rule's message takes precedence over
    // an unknown locale.
    if (result.usageError.isEmpty() && options.localeName && !IsKnownLocale(*options.localeName))
        result.usageError = QStringLiteral("unknown locale: ") + *options.localeName;
    // Any message set by the rules or the locale check ends the parse here.
    if (!result.usageError.isEmpty())
        return result;

    // The rules ensured that --record is set exactly when --tlm is. "0", "-3" and "abc" are
    // refused, and whether the tables hold that record is not checked here.
    if (options.tlmPath) {
        bool isNumber = false;
        options.tlmRecord = parser.value(record).toInt(&isNumber);
        if (!isNumber || options.tlmRecord < 1) {
            result.usageError = QStringLiteral("--record needs a record number from 1");
            return result;
        }
    }
    // Each input's kind is judged from its name alone. The first input of no known kind ends the
    // parse with the problem UnknownKindProblem gives.
    for (const QString& input : options.inputs) {
        if (!InputKindOf(input)) {
            result.usageError = UnknownKindProblem(input);
            return result;
        }
    }
    // Only a command line that passed every check above reaches this point with its options.
    result.options = options;
    return result;
}

}  // namespace skarvel
