/*
 * Carries out the archive mode of the command line: it decodes the archive's frames again, copies
 * a range into another archive, or imports inputs and then reports on or writes out the records of
 * the range. Each path works through Session, reports any problem on standard error and returns
 * exit status 0 or 1. What the run tells goes to standard output; when outputs are written, the
 * import summary goes to standard error instead.
 */
#include "cli/cli_archive.h"

#include "cli/cli_options.h"
#include "cli/cli_outputs.h"
#include "cli/cli_sink.h"
#include "cli/cli_summary.h"
#include "session/session.h"

#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

namespace skarvel {

namespace {

constexpr int Success = 0;
constexpr int Failure = 1;

QString TimeText(UtcMilliseconds time)
{
    const QString text = IsoUtcText(time);
    // IsoUtcText gives empty text for a time it cannot render, and this shows as "unknown".
    return text.isEmpty() ? QStringLiteral("unknown") : text;
}

// The records of the range, as the summary of files gives those read.
QString RangeText(const std::array<RangeTally, 2>& tallies)
{
    // Index 0 holds the beacon table's tally and index 1 the OBC table's.
    const RangeTally& beacon = tallies[0];
    const RangeTally& obc = tallies[1];
    const auto earlier = [](UtcMilliseconds a, UtcMilliseconds b) {
        // A time equal to UnknownTime counts as absent, so the earlier of a known and an unknown
        // time is the known one.
        return a == UnknownTime ? b : b == UnknownTime ? a : std::min(a, b);
    };
    const auto later = [](UtcMilliseconds a, UtcMilliseconds b) { return std::max(a, b); };
    return QStringLiteral("beacon records: %1\nOBC records: %2\nfirst reception: %3\nlast reception: %4\n")
        .arg(beacon.records)
        .arg(obc.records)
        .arg(TimeText(earlier(beacon.first, obc.first)), TimeText(later(beacon.last, obc.last)));
}

int Redecode(const QString& archive)
{
    RedecodeCounts counts;
    Session session;
    if (const QString problem = session.RedecodeArchive(archive, counts); !problem.isEmpty()) {
        ReportError(problem);
        return Failure;
    }
    QString text = QStringLiteral("frames decoded again: %1\n").arg(counts.frames);
    // The line on refused frames appears only when some were refused.
    if (counts.refused > 0)
        text += QStringLiteral("frames kept as they were (no longer a record of their kind): %1\n").arg(counts.refused);
    // "-" writes to standard output. A failed write fails the run even though the decoding
    // succeeded.
    return WriteOutput(QStringLiteral("-"), text.toStdString()) ? Success : Failure;
}

int Copy(const CliOptions& options)
{
    AddCounts counts;
    if (const QString problem =
            Session::CopyArchive(*options.archive, *options.copyTo, {options.from, options.to}, counts);
        !problem.isEmpty()) {
        ReportError(problem);
        return Failure;
    }
    const QString text = QStringLiteral("records added: %1\nreceptions added: %2\nframes already there: %3\n")
                             .arg(counts.records)
                             .arg(counts.receptions)
                             .arg(counts.alreadyThere);
    return WriteOutput(QStringLiteral("-"), text.toStdString()) ? Success : Failure;
}

}  // namespace

int RunArchiveCli(const CliOptions& options)
{
    const QString& archive = *options.archive;
    // Decoding again and copying are checked first and end the run, so inputs and outputs play no
    // part in those modes.
    if (options.redecode)
        return Redecode(archive);
    if (options.copyTo)
        return Copy(options);
    Session session;
    // What is told of the run goes to standard output, unless an output goes there.
    QString told;
    if (!options.inputs.isEmpty()) {
        // An import takes inputs of any size.
        for (const QString& input : options.inputs) {
            // Every input is checked before the import starts, so one unreadable file stops the
            // run before any import.
            if (const QString problem = UnreadableInputProblem(input, std::numeric_limits<qint64>::max());
                !problem.isEmpty()) {
                ReportError(problem);
                return Failure;
            }
        }
        // The sink logs to standard output only when options.log is set, and it is told whether
        // standard error is a terminal.
        CliSink sink(options.log ? stdout : nullptr, isatty(fileno(stderr)) == 1);
        ImportSummary summary;
        const QString problem = session.ImportIntoArchive(archive, options.inputs, sink, summary);
        if (!problem.isEmpty()) {
            ReportError(problem);
            return Failure;
        }
        // An input that failed during the import fails the run with no summary and no range
        // output.
        if (summary.inputFailed)
            return Failure;
        told += ImportSummaryParts(summary).join(u'\n') + u'\n';
    }
    QString problem;
    const std::optional<Session::ArchiveRecords> range =
        Session::OpenArchiveRange(archive, {options.from, options.to}, problem);
    if (!range) {
        ReportError(problem);
        return Failure;
    }
    if (!options.HasOutput()) {
        // Any range of the archive is checked against the limits.
        const QString limits = options.limits ? LimitsSummaryText(*range->records, *options.limits) : QString();
        // This is checked after the limits summary, so a read problem met while that summary was
        // built still fails the run.
        if (const QString readProblem = range->records->Problem(); !readProblem.isEmpty()) {
            ReportError(readProblem);
            return Failure;
        }
        return WriteOutput(QStringLiteral("-"), (told + RangeText(range->tallies) + limits).toStdString()) ? Success
                                                                                                           : Failure;
    }
    if (!told.isEmpty())
        std::fputs(qPrintable(told), stderr);
    // Outputs are written first and the read problem is checked afterwards, so a read failure
    // fails the run even if the files were written.
    const bool written = WriteOutputs(options, *range->records, nullptr);
    if (const QString readProblem = range->records->Problem(); !readProblem.isEmpty()) {
        ReportError(readProblem);
        return Failure;
    }
    return written ? Success : Failure;
}

}  // namespace skarvel
